#pragma once
// The line rule of the scrolling log edit, on plain text. A line ends at CR LF, at a lone LF or
// at a lone CR, as the edit's document splits text; a text that ends with a line end has an empty
// last line, and an empty text is one empty line.

#include <cstddef>
#include <string>
#include <string_view>

class ScrollEditText {
  public:
    static constexpr int kDefaultMaxLines = 100;

    static int CountLines(std::string_view text);
    // Offset of the first character of line (0-based); npos when the text has no such line.
    static size_t LineStart(std::string_view text, int line);
    // How many leading lines an appending call removes from a text of lineCount lines, so that
    // the last maxLines remain. A maximum of 0 or less keeps none.
    static int LinesToDrop(int lineCount, int maxLines);
    // The edit's content after AddText: with append, current shortened to its last maxLines lines
    // (counted before the addition) followed by text; without, text alone.
    static std::string Compose(std::string_view current, std::string_view text, bool append, int maxLines);
};
