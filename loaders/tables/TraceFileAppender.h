#pragma once
// Appends one line to a text file, opening and closing it each time so the file can be read meanwhile.

#include <string>

class TraceFileAppender {
  public:
    // Creates the file when missing and never truncates it; false when opening or writing fails.
    static bool Append(const std::string& path, const std::string& line);
};
