/*
 * Tests ScriptedPrompter: Ask gives queued answers in order and records every question, and
 * OpenDocument records each path and returns a result that can be set.
 */
#include <gtest/gtest.h>

#include "tests/support/ScriptedPrompter.h"

// After the two queued answers run out, Ask answers with the first button of the set: Yes for
// YesNoCancel and Ok for Ok. OpenDocument returns true until SetOpenResult(false), and records
// paths even when it fails.
TEST(ScriptedPrompterTest, AnswersFromItsQueueThenWithTheFirstButtonAndRecordsEverything) {
    ScriptedPrompter prompter;
    prompter.QueueAnswer(PromptAnswer::No);
    prompter.QueueAnswer(PromptAnswer::Cancel);
    EXPECT_EQ(prompter.Ask("a", "A", PromptButtons::YesNo, PromptIcon::Question), PromptAnswer::No);
    EXPECT_EQ(prompter.Ask("b", "B", PromptButtons::OkCancel, PromptIcon::Warning), PromptAnswer::Cancel);
    EXPECT_EQ(prompter.Ask("c", "C", PromptButtons::YesNoCancel, PromptIcon::None), PromptAnswer::Yes);
    EXPECT_EQ(prompter.Ask("d", "D", PromptButtons::Ok, PromptIcon::Error), PromptAnswer::Ok);
    ASSERT_EQ(prompter.questions.size(), 4u);
    EXPECT_EQ(prompter.questions[1].text, "b");
    EXPECT_EQ(prompter.questions[1].caption, "B");
    EXPECT_EQ(prompter.questions[1].buttons, PromptButtons::OkCancel);
    EXPECT_EQ(prompter.questions[1].icon, PromptIcon::Warning);

    EXPECT_TRUE(prompter.OpenDocument("/a.pdf"));
    prompter.SetOpenResult(false);
    EXPECT_FALSE(prompter.OpenDocument("/b.pdf"));
    EXPECT_EQ(prompter.openedDocuments, (std::vector<std::string>{"/a.pdf", "/b.pdf"}));
}
