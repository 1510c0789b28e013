#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/support/ScriptedPrompter.h"
#include "widgets/RunTimeExceptionReport.h"

TEST(RunTimeExceptionReportTest, FirstTextIsShownOnceAsAWarningAndLaterOnesAreSilent) {
    ScriptedPrompter prompter;
    RunTimeExceptionReport report(prompter);
    EXPECT_FALSE(report.IsReported());

    EXPECT_TRUE(report.Report(21, "Critical Section Allocation or Lock Failure (CQZTLock)"));
    EXPECT_FALSE(report.Report(22, "second"));
    EXPECT_TRUE(report.IsReported());
    EXPECT_EQ(report.GetErrorText(), "E21: Critical Section Allocation or Lock Failure (CQZTLock)");
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0].text, "E21: Critical Section Allocation or Lock Failure (CQZTLock)");
    EXPECT_EQ(prompter.questions[0].caption, "Run-Time Exception Detected");
    EXPECT_EQ(prompter.questions[0].buttons, PromptButtons::Ok);
    EXPECT_EQ(prompter.questions[0].icon, PromptIcon::Warning);
}

TEST(RunTimeExceptionReportTest, NumbersHaveAtLeastTwoDigits) {
    ScriptedPrompter prompter;
    for (const auto& [number, text] :
         {std::pair{5, "E05: x"}, std::pair{21, "E21: x"}, std::pair{150, "E150: x"}}) {
        RunTimeExceptionReport report(prompter);
        report.Report(number, "x");
        EXPECT_EQ(report.GetErrorText(), text);
    }
}

TEST(RunTimeExceptionReportTest, GuardEndsTheBodyAtTheThrowAndReportsOnlyTheFirst) {
    ScriptedPrompter prompter;
    RunTimeExceptionReport report(prompter);
    int reached = 0;
    EXPECT_TRUE(report.Guard(30, [&] { ++reached; }));
    EXPECT_FALSE(report.Guard(31, [&] {
        throw std::runtime_error("first");
        ++reached;
    }));
    EXPECT_FALSE(report.Guard(32, [&] { throw std::runtime_error("second"); }));
    EXPECT_EQ(reached, 1);
    EXPECT_EQ(report.GetErrorText(), "E31: first");
    EXPECT_EQ(prompter.questions.size(), 1u);
}
