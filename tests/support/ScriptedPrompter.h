#pragma once
// A prompter for tests: answers message boxes from a queue and records every question and
// every document it was asked to open.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/Prompter.h"

class ScriptedPrompter : public Prompter {
  public:
    struct Question {
        std::string text;
        std::string caption;
        PromptButtons buttons;
        PromptIcon icon;
    };

    ScriptedPrompter() = default;
    ScriptedPrompter(const ScriptedPrompter&) = delete;
    ScriptedPrompter& operator=(const ScriptedPrompter&) = delete;

    void QueueAnswer(PromptAnswer answer) { answers_.push_back(answer); }
    // What OpenDocument returns; true unless changed.
    void SetOpenResult(bool result) { openResult_ = result; }

    // The next queued answer; with none queued, the box's first button (Ok or Yes).
    PromptAnswer Ask(const std::string& text, const std::string& caption, PromptButtons buttons,
                     PromptIcon icon) override;
    bool OpenDocument(const std::string& path) override;

    std::vector<Question> questions;
    std::vector<std::string> openedDocuments;
    // Called as each box is asked, while the windows that ask are still as the user would see them.
    std::function<void()> beforeAnswer;

  private:
    std::deque<PromptAnswer> answers_;
    bool openResult_ = true;
};
