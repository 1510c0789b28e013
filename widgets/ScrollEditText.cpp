/*
 * Applies the edit's line rule to narrow text. LineEndLength recognises a line end at an offset,
 * and CountLines and LineStart walk the text with it. Compose uses LinesToDrop and LineStart to
 * trim the front before appending.
 */
#include "widgets/ScrollEditText.h"

namespace {

// Length of the line end starting at offset, 0 when there is none.
size_t LineEndLength(std::string_view text, size_t offset) {
    if (text[offset] == '\n') return 1;
    if (text[offset] != '\r') return 0;
    // A CR with an LF after it is one two-character end; a CR that ends the text is a lone end.
    return offset + 1 < text.size() && text[offset + 1] == '\n' ? 2 : 1;
}

}  // namespace

int ScrollEditText::CountLines(std::string_view text) {
    int lines = 1;
    for (size_t i = 0; i < text.size();) {
        const size_t end = LineEndLength(text, i);
        if (end > 0) {
            ++lines;
            i += end;
        } else {
            ++i;
        }
    }
    return lines;
}

size_t ScrollEditText::LineStart(std::string_view text, int line) {
    if (line < 0) return std::string_view::npos;
    int current = 0;
    size_t i = 0;
    while (current < line) {
        if (i >= text.size()) return std::string_view::npos;
        const size_t end = LineEndLength(text, i);
        if (end > 0) {
            ++current;
            i += end;
        } else {
            ++i;
        }
    }
    return i;
}

int ScrollEditText::LinesToDrop(int lineCount, int maxLines) {
    // A negative maximum counts as 0, which drops every line.
    if (maxLines < 0) maxLines = 0;
    return lineCount > maxLines ? lineCount - maxLines : 0;
}

std::string ScrollEditText::Compose(std::string_view current, std::string_view text, bool append,
                                    int maxLines) {
    if (!append) return std::string(text);
    const int drop = LinesToDrop(CountLines(current), maxLines);
    if (drop > 0) {
        const size_t start = LineStart(current, drop);
        // npos only when every line goes (a maximum of 0): "a\nb" drops 2 lines and leaves nothing
        // before text.
        current = start == std::string_view::npos ? std::string_view() : current.substr(start);
    }
    std::string composed;
    composed.reserve(current.size() + text.size());
    composed.append(current);
    composed.append(text);
    return composed;
}
