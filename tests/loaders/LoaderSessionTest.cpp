#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "flexio/CQZTFlexIOConfigurator.h"
#include "flexio/FlexIODeviceFactory.h"
#include "loaders/BootLoaderEngine.h"
#include "loaders/LoaderSession.h"
#include "loaders/ReceiverLoaderPort.h"
#include "model/ReceiverModelFeed.h"
#include "model/ReceiverWindowServices.h"
#include "platform/SteadyClock.h"
#include "tests/sim/PtyReceiver.h"
#include "tests/sim/SharedSteadyClock.h"
#include "tests/sim/SimBootLoaderTarget.h"
#include "tests/support/FakeLocalClock.h"
#include "tests/support/FakeRepeatingTimer.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/SRecordText.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempFile.h"
#include "tests/support/TestReceiverModel.h"

namespace {

// What a window showing the session would have shown.
struct SessionRecord : LoaderSessionObserver {
    void OnLoaderMessage(const std::string& text, LoaderHost::Icon) override { messages.push_back(text); }
    void OnLoaderEnded(LoaderHost::Outcome outcome) override { outcomes.push_back(outcome); }

    std::vector<std::string> messages;
    std::vector<LoaderHost::Outcome> outcomes;
};

// A firmware upload owned by the program's loader session over the real I/O layer to the simulated
// boot loader, with no window at all: the test only fires the session's timer at its period.
TEST(LoaderSession, AFirmwareUploadRunsToItsEndWithNoWindow) {
    ScopedQueueRouter router;
    ScriptedPrompter prompter;
    PtyReceiver receiver("1");
    auto target = std::make_shared<SimBootLoaderTarget>(SharedSteadyClock());
    SimBootLoaderTarget::Install(receiver.Protocol(), target);
    CQZTFlexIOConfigurator configurator(router, CreateFlexIODevice);
    ASSERT_TRUE(configurator.Port().OpenSerialInput(receiver.SlavePath() + ",115200,N,ZEPH,0,0", true));
    TestReceiverModel model;
    const ReceiverWindowServices services{router, configurator.Link(), configurator.Events(), prompter, model};
    ReceiverModelFeed modelFeed{services, model};
    int baud = 115200;
    ReceiverLoaderPort port(services, configurator.Port(), baud);
    FakeRepeatingTimer timer;
    FakeLocalClock localClock;
    LoaderSession session(port, timer, router, localClock);
    SessionRecord record;
    session.AddObserver(&record);

    TempFile image(SRecordText::S0("HDR") + SRecordText::Image(0x8000, 700, 32));
    SteadyClock clock;
    FirmwareLoadOptions options;
    options.path = image.Path().string();
    options.receiverPortId = 1;
    options.bufferChoice = 2;
    options.portName = receiver.SlavePath();
    ASSERT_TRUE(session.Start(
        [&](LoaderHost& host) { return std::make_unique<EngineLoaderRun<BootLoaderEngine>>(options, host, clock); },
        {"[PIOPING]"}));
    EXPECT_TRUE(session.Running());
    // A second start while the first runs is refused.
    EXPECT_FALSE(session.Start([](LoaderHost&) -> std::unique_ptr<LoaderRun> { return nullptr; }));

    int64_t nextTickMs = 0;
    ASSERT_TRUE(router.DrainUntil(
        [&] {
            if (timer.IsActive() && clock.NowMs() >= nextTickMs) {
                nextTickMs = clock.NowMs() + timer.PeriodMs();
                timer.Fire();
            }
            return !session.Running();
        },
        20000));

    EXPECT_EQ(record.outcomes, std::vector<LoaderHost::Outcome>{LoaderHost::Outcome::kOk});
    EXPECT_EQ(record.messages, std::vector<std::string>{"Load successfully!"});
    EXPECT_EQ(session.State().outcome, LoaderHost::Outcome::kOk);
    EXPECT_FALSE(session.State().log.empty());
    EXPECT_FALSE(timer.IsActive());
    std::map<uint32_t, uint8_t> expected;
    for (uint32_t a = 0x8000; a < 0x8000 + 700; ++a) expected[a] = SRecordText::PatternByte(a);
    EXPECT_EQ(target->Programmed(), expected);
    session.RemoveObserver(&record);
}

}  // namespace
