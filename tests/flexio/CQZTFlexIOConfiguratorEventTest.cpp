// What the configurator makes of device events: the failed role is closed and every event window
// is told which role, channel and cause; a background connect opens the network role only when
// it is up; a playback starts only after the windows have handled its opened event.

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "flexio/CQZTFlexIOConfigurator.h"
#include "flexio/FlexIOConfiguratorErrors.h"
#include "flexio/FlexIOMessages.h"
#include "tests/flexio/StreamingFakeDevice.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/InputSubscriptions.h"

namespace {

using Record = StreamingFakeDevice::Record;
using Script = StreamingFakeDevice::Script;

class CQZTFlexIOConfiguratorEventTest : public ::testing::Test {
  protected:
    CQZTFlexIOConfiguratorEventTest()
        : configurator(std::make_unique<CQZTFlexIOConfigurator>(router, [this](int type, FlexIOErrorLog& errorLog) -> std::unique_ptr<CQZTFlexIODevice> {
              records.push_back(std::make_shared<Record>());
              Script script = nextScript;
              if (type == FLEXIO_DEVICE_ETHERNET) script.openResult = ethernetOpenResult;
              auto device = std::make_unique<StreamingFakeDevice>(errorLog, script, records.back());
              devices.push_back(device.get());
              return device;
          })) {
        configurator->Events().RegisterEventWindow(events.Handle());
    }

    // The events' connection records once the router has delivered everything posted so far.
    std::vector<RecordingWindow::Connection> Connections() {
        router.Router().Drain();
        router.Router().Drain();
        return events.connections;
    }

    static constexpr int kPort = CQZTFlexIOConfigurator::kReceiverChannel;
    ScopedQueueRouter router;
    RecordingWindow events{router};
    Script nextScript;
    int ethernetOpenResult = DEVICE_OPENING;
    std::vector<std::shared_ptr<Record>> records;
    std::vector<StreamingFakeDevice*> devices;
    std::unique_ptr<CQZTFlexIOConfigurator> configurator;
};

const char kSerial[] = "/dev/ttyUSB0,57600,N,ZEPH,0,0";
const char kLog[] = "/logs/run.dat,0,w,b,ZEPH,0";

}  // namespace

TEST_F(CQZTFlexIOConfiguratorEventTest, DeviceFailureClosesItsRoleAndTellsEveryEventWindowWhy) {
    struct Case {
        const char* what;
        FlexIODeviceEventKind kind;
        int expectedEvent;
        FlexIOConnectionRole role;
        int channel;
    };
    const Case cases[] = {
        {"port unplugged", DEVICE_EVENT_HUNG_UP, FLEXIO_SERIAL_FAILED, FLEXIO_ROLE_SERIAL, kPort},
        {"port read failed", DEVICE_EVENT_READ_FAILED, FLEXIO_SERIAL_FAILED, FLEXIO_ROLE_SERIAL, kPort},
        {"log disk full", DEVICE_EVENT_WRITE_FAILED, FLEXIO_LOG_FAILED, FLEXIO_ROLE_LOG, kPort},
        {"playback at its end", DEVICE_EVENT_END_OF_PLAYBACK, FLEXIO_PLAYBACK_ENDED, FLEXIO_ROLE_PLAYBACK, -1},
        {"playback read failed", DEVICE_EVENT_READ_FAILED, FLEXIO_PLAYBACK_FAILED, FLEXIO_ROLE_PLAYBACK, -1},
        {"peer went away", DEVICE_EVENT_PEER_CLOSED, FLEXIO_ETHERNET_FAILED, FLEXIO_ROLE_ETHERNET, -1},
        {"connect refused", DEVICE_EVENT_CONNECT_FAILED, FLEXIO_ETHERNET_FAILED, FLEXIO_ROLE_ETHERNET, -1},
    };
    RecordingWindow second{router};
    configurator->Events().RegisterEventWindow(second.Handle());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        switch (c.role) {
            case FLEXIO_ROLE_SERIAL:
                ASSERT_TRUE(configurator->Channel(c.channel).OpenSerialInput(kSerial, true));
                break;
            case FLEXIO_ROLE_LOG:
                ASSERT_TRUE(configurator->Channel(c.channel).OpenLogFile(kLog));
                break;
            case FLEXIO_ROLE_PLAYBACK:
                ASSERT_TRUE(configurator->Playback().OpenPlaybackFile("/logs/a.dat,0,r,b,ZEPH,25"));
                break;
            case FLEXIO_ROLE_ETHERNET:
                ASSERT_TRUE(configurator->Ethernet().Open("127.0.0.1,5017,TCP"));
                break;
        }
        StreamingFakeDevice* device = devices.back();
        const int id = device->GetId();
        const size_t before = Connections().size();
        device->Report(c.kind, EIO, "Input/output error");

        ASSERT_TRUE(router.DrainUntil([&] { return events.connections.size() > before; }));
        const RecordingWindow::Connection& seen = events.connections.back();
        EXPECT_EQ(seen.deviceId, id);
        EXPECT_EQ(seen.event, c.expectedEvent);
        ASSERT_TRUE(seen.hasInfo);
        EXPECT_EQ(seen.role, c.role);
        EXPECT_EQ(seen.channel, c.channel);
        EXPECT_EQ(seen.cause, c.kind);
        EXPECT_EQ(seen.error, EIO);
        EXPECT_EQ(seen.text, "Input/output error");
        ASSERT_FALSE(second.connections.empty());
        EXPECT_EQ(second.connections.back().event, c.expectedEvent);

        EXPECT_TRUE(records.back()->closed) << "the failed device is closed";
        EXPECT_FALSE(configurator->Channel(kPort).IsSerialInputOpen());
        EXPECT_FALSE(configurator->Channel(kPort).IsLogFileOpen());
        EXPECT_FALSE(configurator->Playback().IsPlaybackFileOpen());
        EXPECT_FALSE(configurator->Ethernet().IsOpen());
        EXPECT_FALSE(configurator->Ethernet().IsConnecting());
        EXPECT_FALSE(configurator->Port().IsConnectedPort("/dev/ttyUSB0"));
    }
}

TEST_F(CQZTFlexIOConfiguratorEventTest, EveryConnectionEventCarriesItsRoleAndChannel) {
    ASSERT_TRUE(configurator->Channel(2).OpenSerialInput(kSerial, true));
    ASSERT_TRUE(configurator->Channel(2).OpenLogFile(kLog));
    ASSERT_TRUE(configurator->Channel(2).CloseLogFile());
    ASSERT_TRUE(configurator->Channel(2).CloseSerialInput());
    const auto seen = Connections();
    ASSERT_EQ(seen.size(), 4u);
    const int expected[][3] = {{FLEXIO_SERIAL_OPENED, FLEXIO_ROLE_SERIAL, 2},
                               {FLEXIO_LOG_OPENED, FLEXIO_ROLE_LOG, 2},
                               {FLEXIO_LOG_CLOSED, FLEXIO_ROLE_LOG, 2},
                               {FLEXIO_SERIAL_CLOSED, FLEXIO_ROLE_SERIAL, 2}};
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_TRUE(seen[i].hasInfo);
        EXPECT_EQ(seen[i].event, expected[i][0]);
        EXPECT_EQ(seen[i].role, expected[i][1]);
        EXPECT_EQ(seen[i].channel, expected[i][2]);
        EXPECT_EQ(seen[i].cause, 0) << "asked for by a caller";
    }
}

TEST_F(CQZTFlexIOConfiguratorEventTest, EndOfPlaybackReachesTheWindowsAfterTheLastPacketButNeverTheLog) {
    ASSERT_TRUE(configurator->Channel(kPort).OpenLogFile(kLog));
    const std::shared_ptr<Record> log = records.back();
    nextScript.packets = {"[OK]1\r\n", "[OK]2\r\n"};
    nextScript.waitForRelease = true;
    RecordingWindow view{router};
    configurator->Events().RegisterEventWindow(view.Handle());
    ASSERT_TRUE(configurator->Playback().OpenPlaybackFile("/logs/a.dat,0,r,b,ZEPH,25"));
    ASSERT_TRUE(SubscribeToPlaybackFile(*configurator, "ALL", view.Handle()));
    StreamingFakeDevice* playback = devices.back();
    const int id = playback->GetId();
    ASSERT_TRUE(router.DrainUntil([&] { return view.packets.size() == 2; }));
    // Reported by the device thread right behind its last packet, as the file device does.
    playback->Report(DEVICE_EVENT_END_OF_PLAYBACK, 0, "end of file");
    ASSERT_TRUE(router.DrainUntil([&] { return view.connections.size() == 2; }));

    EXPECT_EQ(view.order, (std::vector<uint32_t>{WM_FLEXIO_CONNECTION, WM_FLEXIO_PACKET, WM_FLEXIO_PACKET,
                                                 WM_FLEXIO_PACKET, WM_FLEXIO_CONNECTION}));
    ASSERT_EQ(view.packets.size(), 3u);
    EXPECT_EQ(view.packets[2].bytes, std::string("EOF\0", 4)) << "the end alone, never glued to other bytes";
    EXPECT_EQ(view.packets[2].type, PACKET_RAW);
    EXPECT_EQ(view.packets[2].sourceId, id);
    EXPECT_EQ(view.connections[0].event, FLEXIO_PLAYBACK_OPENED);
    EXPECT_EQ(view.connections[1].event, FLEXIO_PLAYBACK_ENDED);
    EXPECT_EQ(log->Written(), "[OK]1\r\n[OK]2\r\n");
    EXPECT_FALSE(configurator->Playback().IsPlaybackFileOpen());
    EXPECT_TRUE(configurator->Playback().ClosePlaybackFile()) << "the dialog's close after the end is fine";
}

TEST_F(CQZTFlexIOConfiguratorEventTest, StaleEventOfAClosedDeviceChangesNothing) {
    ASSERT_TRUE(configurator->Channel(kPort).OpenSerialInput(kSerial, true));
    StreamingFakeDevice* old = devices.back();
    const int oldId = old->GetId();
    const auto reportLate = [old] { old->Report(DEVICE_EVENT_HUNG_UP, EIO, "late"); };
    // Reported, then the port is reopened before the event comes through.
    reportLate();
    ASSERT_TRUE(configurator->Channel(kPort).OpenSerialInput(kSerial, true));
    const auto seen = Connections();
    EXPECT_TRUE(configurator->Channel(kPort).IsSerialInputOpen());
    EXPECT_NE(configurator->Channel(kPort).GetSerialInputId(), oldId);
    for (const auto& c : seen) EXPECT_NE(c.event, FLEXIO_SERIAL_FAILED);
}

TEST_F(CQZTFlexIOConfiguratorEventTest, NetworkLinkOpensOnlyWhenTheBackgroundConnectSucceeds) {
    EXPECT_TRUE(configurator->Ethernet().Open("127.0.0.1,5017,TCP")) << "returns once the connect started";
    EXPECT_TRUE(configurator->Ethernet().IsConnecting());
    EXPECT_FALSE(configurator->Ethernet().IsOpen());
    EXPECT_TRUE(Connections().empty()) << "nothing is open yet";

    StreamingFakeDevice* link = devices.back();
    link->Report(DEVICE_EVENT_CONNECTED, 0, "");
    ASSERT_TRUE(router.DrainUntil([&] { return events.connections.size() == 1; }));
    EXPECT_EQ(events.connections[0].event, FLEXIO_ETHERNET_OPENED);
    EXPECT_EQ(events.connections[0].deviceId, link->GetId());
    EXPECT_EQ(events.connections[0].role, FLEXIO_ROLE_ETHERNET);
    EXPECT_TRUE(configurator->Ethernet().IsOpen());
    EXPECT_FALSE(configurator->Ethernet().IsConnecting());

    EXPECT_TRUE(configurator->Ethernet().Close());
    EXPECT_EQ(Connections().back().event, FLEXIO_ETHERNET_CLOSED);
}

TEST_F(CQZTFlexIOConfiguratorEventTest, LinkThatIsUpAtOnceOpensAtOnce) {
    ethernetOpenResult = DEVICE_OPEN;
    ASSERT_TRUE(configurator->Ethernet().Open("127.0.0.1,5017,UDP"));
    EXPECT_TRUE(configurator->Ethernet().IsOpen());
    const auto seen = Connections();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].event, FLEXIO_ETHERNET_OPENED);
}

// A window that subscribes to the playback when it learns that the playback opened, as the
// views and the playback dialog do, and records when the device was released.
class SubscribingWindow : public RecordingWindow {
  public:
    SubscribingWindow(MessageRouter& router, CQZTFlexIOConfigurator& configurator)
        : RecordingWindow(router), configurator_(configurator) {}
    intptr_t OnWindowMessage(WindowMessage& msg) override {
        if (msg.id == WM_FLEXIO_CONNECTION && msg.lParam == FLEXIO_PLAYBACK_OPENED) {
            SubscribeToPlaybackFile(configurator_, "ALL", Handle());
        }
        return RecordingWindow::OnWindowMessage(msg);
    }

  private:
    CQZTFlexIOConfigurator& configurator_;
};

TEST_F(CQZTFlexIOConfiguratorEventTest, PlaybackIsReleasedOnlyAfterTheOpenedEventWasHandled) {
    nextScript.packets = {"[OK]first\r\n", "[OK]second\r\n"};
    nextScript.waitForRelease = true;
    SubscribingWindow view(router, *configurator);
    configurator->Events().RegisterEventWindow(view.Handle());
    bool viewHadTheEventAtRelease = false;
    ASSERT_TRUE(configurator->Playback().OpenPlaybackFile("/logs/a.dat,0,r,b,ZEPH,25"));
    records.back()->onRelease = [&] { viewHadTheEventAtRelease = !view.connections.empty(); };
    EXPECT_FALSE(records.back()->released) << "not before the windows had their turn";

    ASSERT_TRUE(router.DrainUntil([&] { return view.packets.size() == 2; }));
    EXPECT_TRUE(records.back()->released);
    EXPECT_TRUE(viewHadTheEventAtRelease);
    EXPECT_EQ(view.packets[0].bytes, "[OK]first\r\n") << "the first frame reached the view";
}

TEST_F(CQZTFlexIOConfiguratorEventTest, CommandSentFromAnotherThreadIsPostedWithItsOwnCopy) {
    ASSERT_TRUE(configurator->Channel(kPort).OpenSerialInput(kSerial, true));
    std::thread other(
        [&] { EXPECT_TRUE(configurator->Channel(kPort).Send().Command("[PING]\r\n", kNoWindow)); });
    other.join();
    EXPECT_TRUE(events.commandsSent.empty()) << "no window was called on the other thread";
    router.Router().Drain();
    EXPECT_EQ(events.commandsSent, std::vector<std::string>{"[PING]\r\n"});
}

// A window that sends a command while it handles one: the configurator holds no lock then.
TEST_F(CQZTFlexIOConfiguratorEventTest, WindowMayCallTheConfiguratorFromAnotherThreadWhileHandlingASentCommand) {
    ASSERT_TRUE(configurator->Channel(kPort).OpenSerialInput(kSerial, true));
    bool answered = false;
    class Relay : public MessageTarget {
      public:
        std::function<void()> onSent;
        intptr_t OnWindowMessage(WindowMessage& msg) override {
            if (msg.id == WM_FLEXIO_COMMAND_SENT && onSent) onSent();
            return 0;
        }
    } relay;
    const WindowHandle relayHandle = router.Router().Register(&relay);
    configurator->Events().RegisterEventWindow(relayHandle);
    relay.onSent = [&] {
        // Another thread needs the configurator's lock while the sent command is handled.
        std::thread other([&] { answered = configurator->Channel(kPort).IsSerialInputOpen(); });
        other.join();
    };
    EXPECT_TRUE(configurator->Channel(kPort).Send().Command("[VERSION]\r\n", kNoWindow));
    EXPECT_TRUE(answered);
    router.Router().Unregister(relayHandle);
}

TEST_F(CQZTFlexIOConfiguratorEventTest, FailedOpenTellsItsCallerTheCodeAndTheSystemsText) {
    nextScript.openResult = DEVICE_ERROR;
    nextScript.openErrno = EACCES;
    EXPECT_FALSE(configurator->Channel(kPort).OpenSerialInput(kSerial, true));
    const FlexIOFailure failure = configurator->GetLastFailure();
    EXPECT_EQ(failure.code, kErrSerialOpen);
    EXPECT_EQ(failure.error, EACCES);
    EXPECT_EQ(failure.text, "Permission denied");

    EXPECT_FALSE(configurator->Channel(kPort).Send().Command("[PING]\r\n", kNoWindow));
    EXPECT_FALSE(configurator->Playback().ControlPlayback("PAUSE", nullptr));
    EXPECT_EQ(configurator->GetLastFailure().code, kErrPlaybackControlClosed);
}
