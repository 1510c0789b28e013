#pragma once
// One reply reader of a window's Qt-free core, checked to take the same values from a reply with
// a check suffix ("*9518" before the line end, as the lines of a profile listing carry) as from
// the same reply without one.

#include <functional>
#include <string>
#include <vector>

struct ReplyReaderCase {
    const char* reply;  // ends in CR LF
    // What the reader takes from a reply, as one text; never empty for reply itself.
    std::function<std::string(const std::string&)> read;
};

// A GoogleTest failure for each case whose reader gives nothing, or something else with the suffix.
void ExpectSameValuesWithCheckSuffix(const std::vector<ReplyReaderCase>& cases);
