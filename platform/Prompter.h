#pragma once
// Message boxes and opening documents with the desktop, behind an interface so that tests can
// answer them from a script. Never a shell command line.

#include <string>

enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class PromptIcon { None, Information, Warning, Error, Question };
enum class PromptAnswer { Ok, Cancel, Yes, No };

class Prompter {
public:
    virtual ~Prompter() = default;

    // Shows text in a modal box owned by the active window and returns the button pressed.
    virtual PromptAnswer Ask(const std::string& text, const std::string& caption, PromptButtons buttons,
                             PromptIcon icon) = 0;
    // Opens a local document (a PDF manual, a text file) with the desktop's viewer; false when
    // it cannot be opened.
    virtual bool OpenDocument(const std::string& path) = 0;
};
