#pragma once
// A real configurator whose devices are fakes (or those of a given factory), with a queue router
// and a scripted prompter; services bundles them as a receiver window's services. A probe window
// subscribed to "[SYNC]" on every opened source tells when everything a device emitted before it
// has been delivered.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "flexio/CQZTFlexIOConfigurator.h"
#include "message/GlonassChannelTable.h"
#include "model/ReceiverModel.h"
#include "model/ReceiverWindowServices.h"
#include "tests/support/FakeDevice.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/InputSubscriptions.h"

class FakeInputsFixture : public ::testing::Test {
  protected:
    static constexpr int kPort = CQZTFlexIOConfigurator::kReceiverChannel;
    static constexpr const char* kSerial = "/dev/ttyUSB0,57600,N,ZEPH,0,0";
    static constexpr const char* kNetwork = "192.168.1.2,4361,1";
    static constexpr const char* kPlayback = "/logs/a.dat,0,r,b,ZEPH,0";

    FakeInputsFixture() : FakeInputsFixture(nullptr) {}
    // A configurator on the given devices; null: fakes, listed in devices.
    explicit FakeInputsFixture(CQZTFlexIO::DeviceFactory factory)
        : configurator(std::make_unique<CQZTFlexIOConfigurator>(
              router,
              factory ? std::move(factory)
                      : [this](int, FlexIOErrorLog& errorLog) -> std::unique_ptr<CQZTFlexIODevice> {
                  auto device = std::make_unique<FakeDevice>(errorLog);
                  devices.push_back(device.get());
                  return device;
              })),
          model(glonassChannels),
          services{router, configurator->Link(), configurator->Events(), prompter, model} {}

    // Opens a source and delivers its connection event; returns its device.
    FakeDevice* OpenSerial() {
        EXPECT_TRUE(configurator->Channel(kPort).OpenSerialInput(kSerial, true));
        EXPECT_TRUE(SubscribeToSerialInput(*configurator, "[SYNC]", probe.Handle(), kPort));
        return Opened();
    }
    FakeDevice* OpenNetwork() {
        EXPECT_TRUE(configurator->Ethernet().Open(kNetwork));
        EXPECT_TRUE(SubscribeToEthernetInput(*configurator, "[SYNC]", probe.Handle()));
        return Opened();
    }
    FakeDevice* OpenPlayback() {
        EXPECT_TRUE(configurator->Playback().OpenPlaybackFile(kPlayback));
        EXPECT_TRUE(SubscribeToPlaybackFile(*configurator, "[SYNC]", probe.Handle()));
        return Opened();
    }

    // Hands bytes to the device's reader and delivers everything that results.
    void Deliver(FakeDevice* device, const std::string& bytes) {
        device->Emit(bytes, PACKET_ZEPH);
        const size_t before = probe.packets.size();
        device->Emit("[SYNC]\r\n", PACKET_ZEPH);
        ASSERT_TRUE(router.DrainUntil([&] { return probe.packets.size() > before; }));
    }

    // Declared in the order they must be built.
    ScopedQueueRouter router;
    RecordingWindow probe{router};
    std::vector<FakeDevice*> devices;
    std::unique_ptr<CQZTFlexIOConfigurator> configurator;
    ScriptedPrompter prompter;
    // The GLONASS table of the model's measurement frames.
    GlonassChannelTable glonassChannels;
    ReceiverModel model;
    const ReceiverWindowServices services;

  private:
    FakeDevice* Opened() {
        router.Router().Drain();
        return devices.back();
    }
};
