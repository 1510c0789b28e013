#pragma once
// A view on a real configurator whose devices are fakes (or those of a given factory), with a
// queue router, a recording tab host and a scripted prompter; services bundles them as the
// view's receiver window services, and model is the receiver model its feed fills from every
// opened source. A probe window subscribed to
// "[SYNC]" on every opened source tells when everything a device emitted before it has been
// delivered.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "flexio/CQZTFlexIOConfigurator.h"
#include "flexio/FlexIOMessages.h"
#include "flexio/ReceiverWindowServices.h"
#include "frameapi/MessageViewMessages.h"
#include "model/ReceiverModelFeed.h"
#include "tests/support/FakeDevice.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/supportqt/FakeTabHost.h"
#include "tests/supportqt/PumpEvents.h"
#include "tests/supportqt/TestView.h"

class MessageViewFixture : public ::testing::Test {
  protected:
    static constexpr int kPort = CQZTFlexIOConfigurator::kReceiverChannel;
    static constexpr const char* kSerial = "/dev/ttyUSB0,57600,N,ZEPH,0,0";
    static constexpr const char* kNetwork = "192.168.1.2,4361,1";
    static constexpr const char* kPlayback = "/logs/a.dat,0,r,b,ZEPH,0";

    MessageViewFixture() : MessageViewFixture(nullptr) {}
    // A configurator on the given devices; null: fakes, listed in devices.
    explicit MessageViewFixture(CQZTFlexIO::DeviceFactory factory)
        : configurator(std::make_unique<CQZTFlexIOConfigurator>(
              router,
              factory ? std::move(factory) : [this](int, FlexIOErrorLog& errorLog) -> std::unique_ptr<CQZTFlexIODevice> {
                  auto device = std::make_unique<FakeDevice>(errorLog);
                  devices.push_back(device.get());
                  return device;
              })),
          services{router, *configurator, *configurator, prompter},
          model(glonassChannels),
          modelFeed(services, model) {}

    TestView& MakeView(const std::vector<std::string>& names, QWidget* owner) {
        view = std::make_unique<TestView>(services, model, owner);
        for (const std::string& name : names) view->AddSubscription(name);
        return *view;
    }
    TestView& MakeView(const std::vector<std::string>& names) { return MakeView(names, &host); }

    // Opens a source and delivers its connection event; returns its device.
    FakeDevice* OpenSerial() {
        EXPECT_TRUE(configurator->OpenSerialInput(kSerial, true, kPort));
        EXPECT_TRUE(configurator->SubscribeToSerialInput("[SYNC]", probe.Handle(), kPort));
        return Opened();
    }
    FakeDevice* OpenNetwork() {
        EXPECT_TRUE(configurator->OpenEthernetInput(kNetwork));
        EXPECT_TRUE(configurator->SubscribeToEthernetInput("[SYNC]", probe.Handle()));
        return Opened();
    }
    FakeDevice* OpenPlayback() {
        EXPECT_TRUE(configurator->OpenPlaybackFile(kPlayback));
        EXPECT_TRUE(configurator->SubscribeToPlaybackFile("[SYNC]", probe.Handle()));
        return Opened();
    }

    // Hands bytes to the device's reader and delivers everything that results.
    void Deliver(FakeDevice* device, const std::string& bytes) {
        device->Emit(bytes, PACKET_ZEPH);
        const size_t before = probe.packets.size();
        device->Emit("[SYNC]\r\n", PACKET_ZEPH);
        ASSERT_TRUE(router.DrainUntil([&] { return probe.packets.size() > before; }));
    }

    // Runs the Qt event loop and the router until done holds or the deadline passes.
    bool Spin(const std::function<bool()>& done, std::chrono::milliseconds deadline = kGenerousDeadline) {
        return PumpUntil(
            [&] {
                router.Router().Drain();
                return done();
            },
            deadline);
    }

    intptr_t Show(bool show) {
        return router.Router().SendMessage(view->GetWindowHandle(), WM_SHOW_MESSAGE_VIEW, 0, show ? 1 : 0);
    }

    std::vector<std::string> SeenNames() const {
        std::vector<std::string> names;
        for (const auto& seen : view->seen) names.push_back(seen.name);
        return names;
    }

    // Declared in the order they must be built; the view goes first.
    ScopedQueueRouter router;
    RecordingWindow probe{router};
    std::vector<FakeDevice*> devices;
    std::unique_ptr<CQZTFlexIOConfigurator> configurator;
    ScriptedPrompter prompter;
    const ReceiverWindowServices services;
    GlonassChannelTable glonassChannels;
    ReceiverModel model;
    ReceiverModelFeed modelFeed;
    FakeTabHost host;
    std::unique_ptr<TestView> view;

  private:
    FakeDevice* Opened() {
        router.Router().Drain();
        return devices.back();
    }
};
