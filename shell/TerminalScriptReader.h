#pragma once
// Reads a terminal script. A '%' anywhere in a line makes it a comment, '$' a delay in
// milliseconds, '#' a repeat count for the whole file (the first positive one counts); the flag
// characters themselves are dropped. CR is dropped outside comments. A line ends at LF, at the end
// of the file, at a byte 0xFF (which also ends the file) or at the character after 2046 (that
// character is lost).

#include <string>
#include <string_view>

#include "shell/TerminalScript.h"

class TerminalScriptReader {
  public:
    static constexpr size_t kMaxLineLength = 2046;
    static constexpr const char* kNoFileNameText =
        "Could not find a file name. Please enter a file name and try again.";

    struct FileResult {
        bool ok = false;
        std::string errorText;  // the message box text when not ok
        TerminalScript script;
    };

    static TerminalScript Parse(std::string_view content);
    static FileResult ReadFile(const std::string& path);
};
