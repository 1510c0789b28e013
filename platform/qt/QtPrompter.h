#pragma once

#include "platform/Prompter.h"

// Message boxes owned by the active window, and documents opened through the desktop.
class QtPrompter final : public Prompter {
  public:
    PromptAnswer Ask(const std::string& text, const std::string& caption, PromptButtons buttons,
                     PromptIcon icon) override;
    // False for a path that is not an existing file; the desktop is not asked then.
    bool OpenDocument(const std::string& path) override;
};
