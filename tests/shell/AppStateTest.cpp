#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/ConnectionStateAdapter.h"
#include "flexio/FlexIOMessages.h"
#include "platform/QueueMessageRouter.h"
#include "shell/AppState.h"

namespace {

struct FieldLog : AppStateObserver {
    void OnAppStateChanged(AppStateField field) override { fields.push_back(field); }
    std::vector<AppStateField> fields;
};

TEST(AppStateTest, ObserversHearOfChangesOnlyAndInOrder) {
    AppState state;
    FieldLog log;
    state.AddObserver(&log);
    state.AddObserver(&log);  // once only
    state.SetPortName("/dev/ttyUSB0");
    state.SetPortName("/dev/ttyUSB0");
    state.SetPortActive(true);
    state.SetBatteryState(2, BatteryState::Replace);
    state.SetBatteryState(3, BatteryState::Replace);  // no such battery
    state.SetFirmwareLoadActive(false);
    EXPECT_EQ(log.fields, (std::vector<AppStateField>{AppStateField::PortName, AppStateField::PortActive,
                                                      AppStateField::Battery2}));
    EXPECT_EQ(state.GetBatteryState(2), BatteryState::Replace);
    EXPECT_FALSE(state.GetBatteryState(1).has_value());
    EXPECT_FALSE(state.GetBatteryState(3).has_value());
    state.RemoveObserver(&log);
    state.SetPortActive(false);
    EXPECT_EQ(log.fields.size(), 3u);
}

TEST(AppStateTest, TheFirstLogFileSayIsAChangeEvenWhenEmpty) {
    AppState state;
    FieldLog log;
    state.AddObserver(&log);
    state.SetLogFile("");
    EXPECT_EQ(log.fields, (std::vector<AppStateField>{AppStateField::LogFile}));
    EXPECT_FALSE(state.IsLogging());
    state.SetLogFile("");
    EXPECT_EQ(log.fields.size(), 1u);
    state.SetLogFile("/logs/a.dat");
    EXPECT_TRUE(state.IsLogging());
    EXPECT_EQ(state.GetLogFile(), "/logs/a.dat");
}

// What the state reads after a starting point and one connection event.
struct EventCase {
    const char* name;
    bool startActive;
    AppState::LinkKind startLink;
    int event;
    int channel;  // -2: the event comes without its payload
    bool active;
    AppState::LinkKind link;
    bool logging;
    PlaybackState playback;
};

void PrintTo(const EventCase& c, std::ostream* os) { *os << c.name; }

using Link = AppState::LinkKind;
constexpr int kNoPayload = -2;

class ConnectionStateAdapterTest : public ::testing::TestWithParam<EventCase> {};

TEST_P(ConnectionStateAdapterTest, EventMovesTheState) {
    const EventCase& c = GetParam();
    AppState state;
    state.SetPortActive(c.startActive);
    state.SetLinkKind(c.startLink);
    state.SetPortName("/dev/ttyUSB0");
    state.SetLogFile("/logs/a.dat");
    state.SetPlaybackState(PlaybackState::Paused);
    QueueMessageRouter router;
    ConnectionStateAdapter adapter(router, state);

    WindowMessage msg;
    msg.id = WM_FLEXIO_CONNECTION;
    msg.wParam = 7;
    msg.lParam = c.event;
    if (c.channel != kNoPayload) {
        auto info = std::make_unique<FlexIOConnectionInfo>();
        info->event = c.event;
        info->channel = c.channel;
        msg.payload = std::move(info);
    }
    adapter.OnWindowMessage(msg);

    EXPECT_EQ(state.IsPortActive(), c.active);
    EXPECT_EQ(state.GetLinkKind(), c.link);
    // The name is the connection dialog's: no event of the I/O layer takes it away.
    EXPECT_EQ(state.GetPortName(), "/dev/ttyUSB0");
    EXPECT_EQ(state.IsLogging(), c.logging);
    EXPECT_EQ(state.GetPlaybackState(), c.playback);
}

constexpr PlaybackState kPaused = PlaybackState::Paused;
constexpr PlaybackState kPlaying = PlaybackState::Playing;
constexpr PlaybackState kStopped = PlaybackState::Stopped;

INSTANTIATE_TEST_SUITE_P(
    Events, ConnectionStateAdapterTest,
    ::testing::Values(
        EventCase{"SerialOpenedOnTheReceiverChannel", false, Link::None, FLEXIO_SERIAL_OPENED, 3, true,
                  Link::Serial, true, kPaused},
        EventCase{"SerialOpenedWithoutPayload", false, Link::None, FLEXIO_SERIAL_OPENED, kNoPayload, true,
                  Link::Serial, true, kPaused},
        EventCase{"SerialOpenedOnAnotherChannel", false, Link::None, FLEXIO_SERIAL_OPENED, 1, false,
                  Link::None, true, kPaused},
        EventCase{"SerialClosed", true, Link::Serial, FLEXIO_SERIAL_CLOSED, 3, false, Link::None, true,
                  kPaused},
        EventCase{"SerialFailed", true, Link::Serial, FLEXIO_SERIAL_FAILED, 3, false, Link::None, true,
                  kPaused},
        EventCase{"SerialClosedOnAnotherChannel", true, Link::Serial, FLEXIO_SERIAL_CLOSED, 0, true,
                  Link::Serial, true, kPaused},
        EventCase{"SerialClosedWhileTheLinkIsNetwork", true, Link::Ethernet, FLEXIO_SERIAL_CLOSED, 3, true,
                  Link::Ethernet, true, kPaused},
        EventCase{"EthernetOpened", false, Link::None, FLEXIO_ETHERNET_OPENED, -1, true, Link::Ethernet, true,
                  kPaused},
        EventCase{"EthernetClosed", true, Link::Ethernet, FLEXIO_ETHERNET_CLOSED, -1, false, Link::None, true,
                  kPaused},
        EventCase{"EthernetFailed", true, Link::Ethernet, FLEXIO_ETHERNET_FAILED, -1, false, Link::None, true,
                  kPaused},
        EventCase{"EthernetClosedWhileTheLinkIsSerial", true, Link::Serial, FLEXIO_ETHERNET_CLOSED, -1, true,
                  Link::Serial, true, kPaused},
        EventCase{"LogOpenedChangesNothing", true, Link::Serial, FLEXIO_LOG_OPENED, 3, true, Link::Serial,
                  true, kPaused},
        EventCase{"LogClosed", true, Link::Serial, FLEXIO_LOG_CLOSED, 3, true, Link::Serial, false, kPaused},
        EventCase{"LogFailed", true, Link::Serial, FLEXIO_LOG_FAILED, 3, true, Link::Serial, false, kPaused},
        EventCase{"LogFailedOnAnotherChannel", true, Link::Serial, FLEXIO_LOG_FAILED, 2, true, Link::Serial,
                  true, kPaused},
        EventCase{"PlaybackOpened", false, Link::None, FLEXIO_PLAYBACK_OPENED, -1, false, Link::None, true,
                  kPlaying},
        EventCase{"PlaybackClosed", false, Link::None, FLEXIO_PLAYBACK_CLOSED, -1, false, Link::None, true,
                  kStopped},
        EventCase{"PlaybackEnded", false, Link::None, FLEXIO_PLAYBACK_ENDED, -1, false, Link::None, true,
                  kStopped},
        EventCase{"PlaybackFailed", false, Link::None, FLEXIO_PLAYBACK_FAILED, -1, false, Link::None, true,
                  kStopped},
        EventCase{"UnknownEvent", true, Link::Serial, 99, 3, true, Link::Serial, true, kPaused}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConnectionStateAdapterOtherMessagesTest, OnlyConnectionEventsCount) {
    AppState state;
    QueueMessageRouter router;
    ConnectionStateAdapter adapter(router, state);
    WindowMessage msg;
    msg.id = WM_FLEXIO_PACKET;
    msg.lParam = FLEXIO_SERIAL_OPENED;
    adapter.OnWindowMessage(msg);
    EXPECT_FALSE(state.IsPortActive());
}

}  // namespace
