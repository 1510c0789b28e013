// The run a conversion dialog controls: its questions, the conversion held while one is open,
// and a close asked for during a run.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logtools/rinex/RinexRunControl.h"
#include "logtools/rinex/RinexTypes.h"
#include "logtools/rinex/qt/RinexJobRun.h"
#include "logtools/rinex/qt/RinexReportHandoff.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempDirectory.h"

namespace {

constexpr char kCancelQuestion[] = "Are you sure you want to cancel operation?";
constexpr char kCloseQuestion[] = "Rinex output in progress. Are you sure you want to exit the program?";

class RecordingRunControl : public RinexRunControl {
  public:
    void Suspend() override { calls.push_back("suspend"); }
    void Resume() override { calls.push_back("resume"); }
    void Cancel() override { calls.push_back("cancel"); }
    std::vector<std::string> calls;
};

// The dialog's side: hears the results and ends the run on each, as both dialogs do.
class ResultTarget : public RinexReporter {
  public:
    void Progress(int64_t, int) override {}
    void Status(const std::string&) override {}
    void LeapSeconds(const std::string&) override {}
    void Notice(const std::string&) override {}
    void Result(int code) override {
        results.push_back(code);
        if (run != nullptr) run->Ended();
    }
    RinexJobRun* run = nullptr;
    std::vector<int> results;
};

class RinexJobRunTest : public ::testing::Test {
  protected:
    void SetUp() override { target.run = &run; }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& q : prompter.questions) texts.push_back(q.text);
        return texts;
    }
    // Has the conversion report its result while the question is open, as a thread would.
    void ResultArrivesDuringTheQuestion(int code) {
        prompter.beforeAnswer = [this, code] {
            reports.Result(code);
            heardWhileAsked = router.DrainUntil([this] { return !target.results.empty(); }, 200);
        };
    }

    ScopedQueueRouter router;
    ScriptedPrompter prompter;
    RecordingRunControl control;
    ResultTarget target;
    RinexReportHandoff reports{router, target};
    RinexJobRun run{reports, control, prompter, "Obsforge"};
    bool heardWhileAsked = false;
};

TEST_F(RinexJobRunTest, WithNoConversionCancelAsksNothingAndCloseClosesAtOnce) {
    run.OnCancel();
    EXPECT_TRUE(run.OnClose());
    EXPECT_TRUE(prompter.questions.empty());
    EXPECT_TRUE(control.calls.empty());
    EXPECT_FALSE(run.TakeCloseRequest());
}

TEST_F(RinexJobRunTest, CancelAsksWithTheConversionSuspendedAndCancelsOnlyOnYes) {
    const struct {
        PromptAnswer answer;
        std::vector<std::string> calls;
    } cases[] = {
        {PromptAnswer::No, {"suspend", "resume"}},
        {PromptAnswer::Yes, {"suspend", "cancel", "resume"}},
    };
    for (const auto& c : cases) {
        control.calls.clear();
        prompter.questions.clear();
        std::vector<std::string> callsWhileAsked;
        prompter.beforeAnswer = [&] { callsWhileAsked = control.calls; };
        prompter.QueueAnswer(c.answer);
        run.Started();
        run.OnCancel();
        EXPECT_EQ(Texts(), std::vector<std::string>{kCancelQuestion});
        EXPECT_EQ(prompter.questions[0].caption, "Obsforge");
        EXPECT_EQ(prompter.questions[0].buttons, PromptButtons::YesNo);
        EXPECT_EQ(prompter.questions[0].icon, PromptIcon::Question);
        EXPECT_EQ(callsWhileAsked, std::vector<std::string>{"suspend"});
        EXPECT_EQ(control.calls, c.calls);
        EXPECT_TRUE(run.IsConverting()) << "the result ends the run, not the answer";
        EXPECT_FALSE(run.TakeCloseRequest());
    }
}

TEST_F(RinexJobRunTest, AResultReportedWhileAskedWaitsForTheAnswer) {
    run.Started();
    ResultArrivesDuringTheQuestion(RINEX_RESULT_FILE_DONE);
    prompter.QueueAnswer(PromptAnswer::No);
    run.OnCancel();
    EXPECT_FALSE(heardWhileAsked);
    EXPECT_EQ(target.results, std::vector<int>{RINEX_RESULT_FILE_DONE});
    EXPECT_FALSE(run.IsConverting());
}

TEST_F(RinexJobRunTest, CloseAnsweredYesCancelsAndClosesOnTheResultNoKeepsConverting) {
    run.Started();
    prompter.QueueAnswer(PromptAnswer::No);
    EXPECT_FALSE(run.OnClose());
    EXPECT_FALSE(run.TakeCloseRequest());
    EXPECT_EQ(control.calls, (std::vector<std::string>{"suspend", "resume"}));

    prompter.QueueAnswer(PromptAnswer::Yes);
    EXPECT_FALSE(run.OnClose()) << "not before the cancelled conversion reports";
    EXPECT_EQ(Texts(), (std::vector<std::string>{kCloseQuestion, kCloseQuestion}));
    EXPECT_EQ(control.calls, (std::vector<std::string>{"suspend", "resume", "suspend", "cancel", "resume"}));
    EXPECT_TRUE(run.TakeCloseRequest());
    EXPECT_FALSE(run.TakeCloseRequest()) << "the request is forgotten once taken";
}

// The result held during the question is handed over as the answer is given: with the run over
// there is no result left to close on, so the window closes at once.
TEST_F(RinexJobRunTest, CloseAnsweredYesAfterTheResultCameClosesAtOnce) {
    run.Started();
    ResultArrivesDuringTheQuestion(RINEX_RESULT_COMPLETED);
    prompter.QueueAnswer(PromptAnswer::Yes);
    EXPECT_TRUE(run.OnClose());
    EXPECT_EQ(target.results, std::vector<int>{RINEX_RESULT_COMPLETED});
    EXPECT_FALSE(run.TakeCloseRequest());
}

TEST_F(RinexJobRunTest, NoSecondQuestionWhileOneIsOpen) {
    run.Started();
    bool closesFromInside = true;
    prompter.beforeAnswer = [&] {
        run.OnCancel();
        closesFromInside = run.OnClose();
    };
    prompter.QueueAnswer(PromptAnswer::No);
    run.OnCancel();
    EXPECT_EQ(Texts(), std::vector<std::string>{kCancelQuestion});
    EXPECT_FALSE(closesFromInside);
    EXPECT_FALSE(run.TakeCloseRequest());
}

TEST_F(RinexJobRunTest, TheJobTakesTheOpenedInputAndItsSizeTwice) {
    TempDirectory folder;
    RinexInputFile input = RinexInputFile::Open(folder.Write("ROVER.DAT", "0123456789"));
    ASSERT_TRUE(input.file);
    FILE* const opened = input.file.get();
    RinexJobParams job;
    job.markerName = "ROOF";
    run.TakeJob(std::move(job), input);
    EXPECT_EQ(run.Job().input, opened);
    EXPECT_FALSE(input.file) << "the job holds it now";
    EXPECT_EQ(run.Job().markerName, "ROOF");
    EXPECT_EQ(run.TwiceInputSize(), 20u);
    std::fclose(run.Job().input);
}

}  // namespace
