/*
 * Checks UploadDecision::Decide for every upload choice on each of three links: not connected,
 * connected over Bluetooth, and connected any other way. Each case gives the action and, for a
 * refusal, the message text and caption, which are null when a loader opens. The table fixes the
 * order of the checks. With no connection, only the firmware and webpage loaders open. On
 * Bluetooth, no choice gives the nothing-selected message, not the Bluetooth one, while without a
 * connection it gives the not-connected one.
 */
#include "views/ReceiverOptionsUploadDecision.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Action = UploadDecision::Action;

constexpr const char* kNotConnectedText = "Not Connected; Please make a connection and try again.";
constexpr const char* kBluetooth = "This Function is Not Supported over Bluetooth; Please re-connect and try again.";
constexpr const char* kNothing = "No Action Selected! Push a Radio Button and Try Again.";

// The connections the receiver can have, as IsReceiverConnected and IsBluetoothConnected tell them.
struct Link {
    bool receiverConnected;
    bool bluetoothConnected;
};
constexpr Link kNotConnected{false, false};
// A Bluetooth link also counts as a receiver connection, so both flags are set.
constexpr Link kBluetoothLink{true, true};
constexpr Link kConnected{true, false};

struct Case {
    UploadChoice choice;
    Link link;
    Action action;
    const char* text;  // null when a loader opens
    const char* caption;
};

const Case kCases[] = {
    // Unconnected: only the loaders that probe the port themselves open.
    {UploadChoice::ReceiverFirmware, kNotConnected, Action::ShowFirmwareLoader, nullptr, nullptr},
    {UploadChoice::WebpageLoader, kNotConnected, Action::ShowWebpageLoader, nullptr, nullptr},
    {UploadChoice::UnifiedFileLoader, kNotConnected, Action::Refuse, kNotConnectedText, "Not Ready"},
    {UploadChoice::LoadGGM02, kNotConnected, Action::Refuse, kNotConnectedText, "Not Ready"},
    {UploadChoice::GeoidHeightMap, kNotConnected, Action::Refuse, kNotConnectedText, "Not Ready"},
    {UploadChoice::None, kNotConnected, Action::Refuse, kNotConnectedText, "Not Ready"},
    // Over Bluetooth nothing opens, the loaders that probe for themselves neither.
    {UploadChoice::ReceiverFirmware, kBluetoothLink, Action::Refuse, kBluetooth, "Not Ready"},
    {UploadChoice::WebpageLoader, kBluetoothLink, Action::Refuse, kBluetooth, "Not Ready"},
    {UploadChoice::UnifiedFileLoader, kBluetoothLink, Action::Refuse, kBluetooth, "Not Ready"},
    {UploadChoice::LoadGGM02, kBluetoothLink, Action::Refuse, kBluetooth, "Not Ready"},
    {UploadChoice::GeoidHeightMap, kBluetoothLink, Action::Refuse, kBluetooth, "Not Ready"},
    {UploadChoice::None, kBluetoothLink, Action::Refuse, kNothing, "Nothing Selected"},
    // A serial port, USB or the network: every choice opens its loader.
    {UploadChoice::ReceiverFirmware, kConnected, Action::ShowFirmwareLoader, nullptr, nullptr},
    {UploadChoice::WebpageLoader, kConnected, Action::ShowWebpageLoader, nullptr, nullptr},
    {UploadChoice::UnifiedFileLoader, kConnected, Action::RunMultiImageLoader, nullptr, nullptr},
    {UploadChoice::LoadGGM02, kConnected, Action::ShowGravityModelLoader, nullptr, nullptr},
    {UploadChoice::GeoidHeightMap, kConnected, Action::ShowUserGeoidLoader, nullptr, nullptr},
    {UploadChoice::None, kConnected, Action::Refuse, kNothing, "Nothing Selected"},
};

// Turns a possibly null C string into a std::string, so EXPECT_EQ compares contents, not pointers.
// A null reads as (none) and is never read through.
std::string Text(const char* text) { return text ? text : "(none)"; }

TEST(ReceiverOptionsUploadDecisionTest, EveryChoiceOnEveryLinkOpensItsLoaderOrSaysWhyNot) {
    for (const Case& c : kCases) {
        const UploadDecision decision =
            UploadDecision::Decide(c.choice, c.link.receiverConnected, c.link.bluetoothConnected);
        // Names the choice by its enum number, plus both link flags, so a failing row can be found
        // among the loop's cases.
        SCOPED_TRACE("choice " + std::to_string(int(c.choice)) + ", connected " +
                     std::to_string(c.link.receiverConnected) + ", bluetooth " +
                     std::to_string(c.link.bluetoothConnected));
        EXPECT_EQ(decision.action, c.action);
        EXPECT_EQ(Text(decision.text), Text(c.text));
        EXPECT_EQ(Text(decision.caption), Text(c.caption));
    }
}

}  // namespace
