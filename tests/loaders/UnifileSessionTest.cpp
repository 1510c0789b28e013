#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "flexio/CQZTFlexIOConfigurator.h"
#include "flexio/FlexIODeviceFactory.h"
#include "loaders/ReceiverUnifileLink.h"
#include "loaders/UnifileFileParse.h"
#include "loaders/UnifileSession.h"
#include "model/ReceiverModelFeed.h"
#include "model/ReceiverWindowServices.h"
#include "platform/SteadyClock.h"
#include "tests/sim/PtyReceiver.h"
#include "tests/sim/SharedSteadyClock.h"
#include "tests/sim/SimBootLoaderTarget.h"
#include "tests/sim/SimIoBoard.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeLocalClock.h"
#include "tests/support/FakeReceiverConnection.h"
#include "tests/support/FakeRepeatingTimer.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempFile.h"
#include "tests/support/TestReceiverModel.h"
#include "tests/support/UnifileFileWriter.h"

namespace {

// What a window showing the session would have shown.
struct SessionRecord : UnifileSessionObserver {
    void OnLoaderMessage(const std::string& text, LoaderHost::Icon) override { messages.push_back(text); }
    void OnLoaderEnded(LoaderHost::Outcome outcome) override { outcomes.push_back(outcome); }
    void OnUnifileShown(const UnifileSessionState& state) override { titles.push_back(state.title); }

    std::vector<std::string> messages;
    std::vector<LoaderHost::Outcome> outcomes;
    std::vector<std::string> titles;
};

// A multi-image download owned by the program's session over the real I/O layer to the simulated
// receiver's two boards, with no window at all: the test fires the session's timer at its period
// and puts the I/O board's slow replies on the line when they fall due. The loader clock runs 8
// times faster than real time, as in the download window's tests.
TEST(UnifileSession, ADownloadOfTwoImagesRunsToItsEndWithNoWindow) {
    ScopedQueueRouter router;
    ScriptedPrompter prompter;
    PtyReceiver receiver("1");
    auto nav = std::make_shared<SimBootLoaderTarget>(SharedSteadyClock());
    auto io = std::make_shared<SimIoBoard>(SharedSteadyClock());
    SimBootLoaderTarget::Install(receiver.Protocol(), nav);
    SimIoBoard::Install(receiver.Protocol(), io);
    CQZTFlexIOConfigurator configurator(router, CreateFlexIODevice);
    ASSERT_TRUE(configurator.Port().OpenSerialInput(receiver.SlavePath() + ",115200,N,ZEPH,0,0", true));
    TestReceiverModel model;
    const ReceiverWindowServices services{router, configurator.Link(), configurator.Events(), prompter, model};
    ReceiverModelFeed modelFeed{services, model};
    FakeReceiverConnection connection;
    int baud = 115200;
    ReceiverUnifileLink port(services, configurator.Port(), connection, baud);
    FakeRepeatingTimer timer;
    FakeClock loaderClock{8};
    FakeLocalClock localClock;
    UnifileSession session(port, timer, loaderClock, localClock);
    SessionRecord record;
    session.AddObserver(&record);

    UnifileImageSpec pio;
    pio.productRest = "PIO APP";
    pio.address = 0x400000;
    pio.dataBytes = 3000;
    UnifileImageSpec navImage;
    navImage.productRest = "NAV";
    navImage.address = 0x10000;
    navImage.dataBytes = 6000;
    UnifileFileWriter writer;
    writer.AddImage(pio);
    writer.AddImage(navImage);
    TempFile file(writer.Text());
    UnifileFileParse parse = UnifileFileParse::Run(file.Path().string(), session.TraceSettings(), [] { return std::tm{}; });
    ASSERT_TRUE(parse.parsed);
    std::vector<UnifileCheckBox> boxes = UnifileImageSelector::Select(parse.table, 2, {});
    ASSERT_EQ(boxes.size(), 2u);

    UnifileDownloadSetup setup;
    setup.filePath = file.Path().string();
    setup.portKind = 1;
    setup.baud = 115200;
    setup.portName = receiver.SlavePath();
    ASSERT_TRUE(session.Start(setup, parse.table, boxes, {}, {"[PING]", "[PIOPING]"}));
    EXPECT_TRUE(session.Running());
    EXPECT_TRUE(session.State().firmwareLoadActive);
    // A second start while the first runs is refused.
    EXPECT_FALSE(session.Start(setup, parse.table, boxes, {}, {}));

    const SteadyClock realClock;
    int64_t nextTickMs = 0;
    ASSERT_TRUE(router.DrainUntil(
        [&] {
            std::string due = io->BootLoader().TakeDueReplies();
            if (!due.empty()) receiver.Send(std::move(due));
            if (timer.IsActive() && realClock.NowMs() >= nextTickMs) {
                nextTickMs = realClock.NowMs() + timer.PeriodMs();
                timer.Fire();
            }
            return session.State().title == "Finished with All Downline Loads";
        },
        60000))
        << session.State().title;

    EXPECT_EQ(io->BootLoader().Programmed(), UnifileImageBytes(pio));
    EXPECT_EQ(nav->Programmed(), UnifileImageBytes(navImage));
    EXPECT_EQ(io->Resets(), 1);
    std::string log;
    for (const std::string& piece : session.State().run.log) log += piece;
    EXPECT_NE(log.find("Finished All Downloads -- You may now push the Close button"), std::string::npos) << log;
    EXPECT_FALSE(session.State().firmwareLoadActive);
    EXPECT_TRUE(record.messages.empty());
    EXPECT_FALSE(record.titles.empty());
    // The run stays until the user closes it.
    EXPECT_TRUE(session.Running());
    EXPECT_TRUE(record.outcomes.empty());

    session.Close();
    EXPECT_FALSE(session.Running());
    EXPECT_EQ(record.outcomes, std::vector<LoaderHost::Outcome>{LoaderHost::Outcome::kOk});
    EXPECT_FALSE(timer.IsActive());
    session.RemoveObserver(&record);
}

// A receiver port that takes what is sent and never answers.
class SilentUnifileLink final : public UnifileLink {
  public:
    void SetPacketHandler(PacketHandler) override {}
    bool SendBytes(const std::vector<uint8_t>& bytes) override {
        sent.emplace_back(bytes.begin(), bytes.end());
        return true;
    }
    bool SendCommand(const std::string& text) override {
        sent.push_back(text);
        return true;
    }
    void SubscribeKeywords(const std::vector<std::string>& keywords) override { subscribed = keywords; }
    void UnsubscribeKeywords() override { subscribed.clear(); }
    int CurrentBaud() const override { return 115200; }
    bool ReconfigurePort(const std::string&, int) override { return true; }
    bool ClosePort() override { return true; }
    bool OpenPort(const std::string&) override { return true; }
    bool SendEthernetCommand(const std::string&) override { return true; }
    bool CloseEthernetPort() override { return true; }
    std::string EthernetSettings() const override { return {}; }
    bool OpenEthernetPort(const std::string&) override { return true; }

    std::vector<std::string> sent;
    std::vector<std::string> subscribed;
};

struct SearchRecord : UnifileSessionObserver {
    void OnUnifileSearchLog(const std::string& line) override { lines.push_back(line); }
    void OnUnifileSearch(const UnifileSearchState& state) override { told.push_back(state); }

    std::vector<std::string> lines;
    std::vector<UnifileSearchState> told;
};

// The connect search with no window: run by the session on its timer, its question kept until an
// answer comes, and the hand-over kept until a window takes it. A download cannot start meanwhile.
TEST(UnifileSession, TheConnectSearchRunsAndWaitsForItsAnswerWithNoWindow) {
    SilentUnifileLink port;
    FakeRepeatingTimer timer;
    FakeClock clock;
    FakeLocalClock localClock;
    localClock.now.hour = 9;
    localClock.now.minute = 5;
    localClock.now.second = 7;
    UnifileSession session(port, timer, clock, localClock);
    SearchRecord record;
    session.AddObserver(&record);

    ASSERT_TRUE(session.StartSearch(0, "/dev/ttyS1", 'N', false, 1000));
    EXPECT_FALSE(session.StartSearch(0, "/dev/ttyS1", 'N', false, 1000));
    EXPECT_FALSE(session.Start({}, {}, {}, {}, {}));
    EXPECT_EQ(port.subscribed,
              (std::vector<std::string>{"[PING]", "[PIOPING]", "[VERSION]", "[PIOVERSION]", "[PRODUCTINFO]"}));
    EXPECT_EQ(timer.PeriodMs(), 1000);
    for (int tick = 0; tick < 11 && timer.Fire(); ++tick) {
    }
    EXPECT_FALSE(timer.IsActive());
    ASSERT_EQ(port.sent.size(), 10u);  // PING and PIOPING five times
    EXPECT_EQ(port.sent[0], "[PING]\r\n");
    EXPECT_EQ(port.sent[1], "[PIOPING]\r\n");
    ASSERT_FALSE(record.lines.empty());
    EXPECT_EQ(record.lines[0], "09:05:07 : Connecting To Receiver\r\n");
    EXPECT_EQ(session.SearchRun().State().log, record.lines);
    ASSERT_FALSE(record.told.empty());
    EXPECT_EQ(record.told.back().question, UnifileConnectSearch::kSilentUnitQuestion);
    EXPECT_TRUE(session.SearchRun().State().running);

    session.SearchRun().AnswerLoadSilentUnit(true);
    EXPECT_TRUE(session.SearchRun().State().question.empty());
    ASSERT_TRUE(timer.Fire());
    EXPECT_FALSE(session.SearchRun().State().running);
    EXPECT_TRUE(session.SearchRun().State().handedOver);
    EXPECT_TRUE(record.told.back().handedOver);
    EXPECT_EQ(session.SearchRun().Search()->PortKind(), 2);
    EXPECT_TRUE(port.subscribed.empty());
    session.SearchRun().TakeHandOver();
    EXPECT_FALSE(session.SearchRun().State().handedOver);
    session.RemoveObserver(&record);
}

}  // namespace
