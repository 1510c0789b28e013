// TessaviewWeb on a connection session and a receiver model driven by the test, its server on the
// loopback read as a page reads it: the events stream and GET /api/v1/state. What the page is told
// of the link, and how often it gets the state of a fast receiver.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "connection/ConnectionSession.h"
#include "flexio/CQZTFlexIOConfigurator.h"
#include "flexio/FlexIOMessages.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeReceiverLink.h"
#include "tests/support/FakeReceiverPortControl.h"
#include "tests/support/FakeRepeatingTimer.h"
#include "tests/support/FrameWriter.h"
#include "tests/support/MakePacket.h"
#include "tests/support/PvtPayload.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/ShareTestClient.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/TestReceiverModel.h"
#include "tests/support/WaitUntil.h"
#include "tests/webapi/JsonTokens.h"
#include "webapi/TessaviewWeb.h"
#include "webapi/WebGateMaker.h"

namespace {

constexpr const char* kPort = "/dev/ttyUSB0";
constexpr uint32_t kFirstTowMs = 3 * 86'400'000u + 36'000'000u;

class TessaviewWebTest : public ::testing::Test {
  protected:
    TessaviewWebTest() {
        session.SetSerialPort({kPort, "None", false, false});
        port.connectedPort = kPort;
        link.serialId = 7;
        WebServiceSettings settings;
        settings.server.port = 0;
        settings.server.siteFolder = site.Path();
        std::string error;
        started = web.Start(settings, &error);
        EXPECT_TRUE(started) << error;
    }

    void Connect() {
        session.Connect();
        const CQZTFlexIOPacket packet = MakePacket("[PING]\r\n");
        model.Take(packet.GetName(), link.serialId, packet.GetType(), packet.GetData(), packet.GetLength());
        ASSERT_TRUE(session.IsConnected());
    }
    // One epoch of the receiver: its solution at that time, the clock moved on to it.
    void Epoch(uint32_t towMs, int afterMs) {
        clock.Advance(std::chrono::milliseconds(afterMs));
        const std::string frame = BuildFrame("[PVT1B]", {2200, towMs, 0, 1}, PvtFullPayload(SamplePvtFullValues()));
        model.Take("[PVT1B]", link.serialId, 0, frame.data(), int(frame.size()));
    }
    // The "state" events a page got so far.
    std::vector<std::string> States(ShareTestClient& page) {
        page.Pump();
        std::vector<std::string> states;
        const std::string& text = page.Received();
        for (size_t at = text.find("event: state\ndata: "); at != std::string::npos;
             at = text.find("event: state\ndata: ", at + 1)) {
            const size_t start = at + 19;
            const size_t end = text.find('\n', start);
            if (end == std::string::npos) break;
            states.push_back(text.substr(start, end - start));
        }
        return states;
    }
    // A page on the events stream, once it got the state kept for a new page (it is subscribed).
    std::unique_ptr<ShareTestClient> OpenPage() {
        auto page = std::make_unique<ShareTestClient>(web.Port());
        page->Send("GET /api/v1/events HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(web.Port()) + "\r\n\r\n");
        EXPECT_TRUE(WaitUntil([&] { return !States(*page).empty(); })) << page->Received();
        return page;
    }

    ScopedQueueRouter router;
    ScriptedPrompter prompter;
    FakeReceiverLink link;
    FakeReceiverPortControl port;
    FakeClock clock;
    FakeRepeatingTimer connectionTimer;
    FakeRepeatingTimer tick;
    ReceiverPortSettings receiverPort;
    TestReceiverModel model;
    const ReceiverWindowServices services{router, link, link, prompter, model};
    ConnectionSession session{services, port, connectionTimer, clock, receiverPort};
    ReceiverHistory history;
    TempDirectory site;
    TessaviewWeb web{router, model, session, receiverPort, history, tick, clock, MakeWebGate(clock),
                     {"tessaviewd", "9.9", {{"web", "0"}}, {}}};
    bool started = false;
};

TEST_F(TessaviewWebTest, AFastReceiversStateGoesToThePageAtMostEvery90MsAndEveryEpochOfASlowerOne) {
    ASSERT_TRUE(started);
    Connect();
    auto page = OpenPage();
    ASSERT_TRUE(page->Connected());
    const struct {
        int periodMs;
        size_t step;  // every epoch, or every second one
    } rates[] = {{100, 1}, {50, 2}};
    uint32_t tow = kFirstTowMs;
    for (const auto& rate : rates) {
        // Each epoch's time, as GET gives it once the epoch was told.
        std::vector<std::string> times;
        for (int i = 0; i < 21; ++i) {
            Epoch(tow += uint32_t(rate.periodMs), rate.periodMs);
            const std::string time = JsonValue(web.StateJson(), "time");
            if (time != "null" && (times.empty() || times.back() != time)) times.push_back(time);
        }
        ASSERT_GE(times.size(), 19u);
        // The tick's state is the last epoch's: once it came, all before it have.
        tick.Fire();
        std::vector<std::string> published;
        ASSERT_TRUE(WaitUntil([&] {
            published.clear();
            for (const std::string& state : States(*page)) {
                const std::string time = JsonValue(state, "time");
                if (std::find(times.begin(), times.end(), time) != times.end() &&
                    (published.empty() || published.back() != time))
                    published.push_back(time);
            }
            return !published.empty() && published.back() == times.back();
        })) << page->Received().substr(page->Received().size() - std::min<size_t>(600, page->Received().size()));
        // From the first published on, each rate.step-th epoch, none skipped between.
        const auto first = std::find(times.begin(), times.end(), published.front());
        size_t expected = 0;
        for (auto at = first; at < times.end() - 1; at += long(rate.step)) {
            ASSERT_LT(expected, published.size()) << rate.periodMs;
            EXPECT_EQ(published[expected++], *at) << rate.periodMs << " ms";
        }
        EXPECT_GE(published.size(), times.size() / rate.step - 1) << rate.periodMs;
    }
}

TEST_F(TessaviewWebTest, ThePageIsToldALostReceiverAtOnceAndADisconnectAsClosed) {
    ASSERT_TRUE(started);
    auto page = OpenPage();
    ASSERT_TRUE(page->Connected());
    const auto linkOf = [](const std::string& state) { return JsonValue(JsonValue(state, "link"), "state"); };
    EXPECT_EQ(linkOf(web.StateJson()), "\"closed\"");
    Connect();
    Epoch(kFirstTowMs, 0);
    Epoch(kFirstTowMs + 1000, 1000);
    EXPECT_EQ(linkOf(web.StateJson()), "\"connected\"");
    EXPECT_EQ(JsonValue(web.StateJson(), "stale"), "false");
    EXPECT_EQ(JsonValue(JsonValue(web.StateJson(), "link"), "device"), std::string("\"") + kPort + "\"");

    // The port fails: lost, stale, the last values kept, and the page told without waiting for a tick.
    auto info = std::make_unique<FlexIOConnectionInfo>();
    info->deviceId = link.serialId;
    info->event = FLEXIO_SERIAL_FAILED;
    info->channel = CQZTFlexIOConfigurator::kReceiverChannel;
    ASSERT_TRUE(router.Router().PostMessage(session.GetWindowHandle(), WM_FLEXIO_CONNECTION,
                                            uintptr_t(link.serialId), FLEXIO_SERIAL_FAILED, std::move(info)));
    router.Router().Drain();
    ASSERT_FALSE(session.IsConnected());
    const std::string lost = web.StateJson();
    EXPECT_EQ(linkOf(lost), "\"lost\"");
    EXPECT_EQ(JsonValue(lost, "stale"), "true");
    EXPECT_NE(JsonValue(JsonValue(lost, "fix"), "lat"), "null");
    ASSERT_TRUE(WaitUntil([&] {
        const std::vector<std::string> states = States(*page);
        return !states.empty() && linkOf(states.back()) == "\"lost\"";
    }));

    // Back, then the user disconnects: closed, not lost.
    Connect();
    EXPECT_EQ(linkOf(web.StateJson()), "\"connected\"");
    session.Disconnect();
    EXPECT_EQ(linkOf(web.StateJson()), "\"closed\"");

    // The page's history and lines are read on the router's thread, while the test drains it.
    web.AddLine("the receiver on /dev/ttyUSB0 answered");
    ASSERT_TRUE(WaitUntil([&] {
        page->Pump();
        return page->Received().find("event: line\ndata: {\"line\":\"the receiver on /dev/ttyUSB0 answered\"}") !=
               std::string::npos;
    }));
}

}  // namespace
