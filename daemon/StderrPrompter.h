#pragma once
// A session's question or notice printed, for a program with no one to answer: a question gets
// the answer that changes nothing (Cancel, No). Qt-free.

#include <functional>
#include <string>
#include <utility>

#include "platform/Prompter.h"

class StderrPrompter final : public Prompter {
  public:
    using Print = std::function<void(const std::string& line)>;

    explicit StderrPrompter(Print print) : print_(std::move(print)) {}

    PromptAnswer Ask(const std::string& text, const std::string& caption, PromptButtons buttons,
                     PromptIcon icon) override;
    bool OpenDocument(const std::string&) override { return false; }

  private:
    const Print print_;
};
