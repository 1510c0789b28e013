#include "views/ReceiverOptionsUploadDecision.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Action = UploadDecision::Action;

constexpr const char* kNotConnected = "Not Connected; Please make a connection and try again.";
constexpr const char* kBluetooth = "This Function is Not Supported over Bluetooth; Please re-connect and try again.";
constexpr const char* kNothing = "No Action Selected! Push a Radio Button and Try Again.";

struct Case {
    UploadChoice choice;
    ReceiverLink link;
    Action action;
    const char* text;  // null when a loader opens
    const char* caption;
};

const Case kCases[] = {
    // Unconnected: only the loaders that probe the port themselves open.
    {UploadChoice::ReceiverFirmware, ReceiverLink::NotConnected, Action::ShowFirmwareLoader, nullptr, nullptr},
    {UploadChoice::WebpageLoader, ReceiverLink::NotConnected, Action::ShowWebpageLoader, nullptr, nullptr},
    {UploadChoice::UnifiedFileLoader, ReceiverLink::NotConnected, Action::Refuse, kNotConnected, "Not Ready"},
    {UploadChoice::LoadGGM02, ReceiverLink::NotConnected, Action::Refuse, kNotConnected, "Not Ready"},
    {UploadChoice::GeoidHeightMap, ReceiverLink::NotConnected, Action::Refuse, kNotConnected, "Not Ready"},
    {UploadChoice::None, ReceiverLink::NotConnected, Action::Refuse, kNotConnected, "Not Ready"},
    // Over Bluetooth nothing opens, the loaders that probe for themselves neither.
    {UploadChoice::ReceiverFirmware, ReceiverLink::Bluetooth, Action::Refuse, kBluetooth, "Not Ready"},
    {UploadChoice::WebpageLoader, ReceiverLink::Bluetooth, Action::Refuse, kBluetooth, "Not Ready"},
    {UploadChoice::UnifiedFileLoader, ReceiverLink::Bluetooth, Action::Refuse, kBluetooth, "Not Ready"},
    {UploadChoice::LoadGGM02, ReceiverLink::Bluetooth, Action::Refuse, kBluetooth, "Not Ready"},
    {UploadChoice::GeoidHeightMap, ReceiverLink::Bluetooth, Action::Refuse, kBluetooth, "Not Ready"},
    {UploadChoice::None, ReceiverLink::Bluetooth, Action::Refuse, kNothing, "Nothing Selected"},
    // A serial port or the network: every choice opens its loader.
    {UploadChoice::ReceiverFirmware, ReceiverLink::Serial, Action::ShowFirmwareLoader, nullptr, nullptr},
    {UploadChoice::WebpageLoader, ReceiverLink::Serial, Action::ShowWebpageLoader, nullptr, nullptr},
    {UploadChoice::UnifiedFileLoader, ReceiverLink::Serial, Action::RunMultiImageLoader, nullptr, nullptr},
    {UploadChoice::LoadGGM02, ReceiverLink::Serial, Action::ShowGravityModelLoader, nullptr, nullptr},
    {UploadChoice::GeoidHeightMap, ReceiverLink::Serial, Action::ShowUserGeoidLoader, nullptr, nullptr},
    {UploadChoice::None, ReceiverLink::Serial, Action::Refuse, kNothing, "Nothing Selected"},
    {UploadChoice::ReceiverFirmware, ReceiverLink::Network, Action::ShowFirmwareLoader, nullptr, nullptr},
    {UploadChoice::WebpageLoader, ReceiverLink::Network, Action::ShowWebpageLoader, nullptr, nullptr},
    {UploadChoice::UnifiedFileLoader, ReceiverLink::Network, Action::RunMultiImageLoader, nullptr, nullptr},
    {UploadChoice::LoadGGM02, ReceiverLink::Network, Action::ShowGravityModelLoader, nullptr, nullptr},
    {UploadChoice::GeoidHeightMap, ReceiverLink::Network, Action::ShowUserGeoidLoader, nullptr, nullptr},
    {UploadChoice::None, ReceiverLink::Network, Action::Refuse, kNothing, "Nothing Selected"},
};

std::string Text(const char* text) { return text ? text : "(none)"; }

TEST(ReceiverOptionsUploadDecisionTest, EveryChoiceOnEveryLinkOpensItsLoaderOrSaysWhyNot) {
    for (const Case& c : kCases) {
        const UploadDecision decision = UploadDecision::Decide(c.choice, c.link);
        SCOPED_TRACE("choice " + std::to_string(int(c.choice)) + ", link " + std::to_string(int(c.link)));
        EXPECT_EQ(decision.action, c.action);
        EXPECT_EQ(Text(decision.text), Text(c.text));
        EXPECT_EQ(Text(decision.caption), Text(c.caption));
    }
}

}  // namespace
