#pragma once
// The quick start's status replies: the list of fields and what a status code means.

#include <string>
#include <vector>

// The fields after "[QJVQUICKSTART]": ',', CR and LF each end a field (an empty one too), digits
// and '.' build it, any other character empties it. Blanks are dropped before.
std::vector<std::string> QuickStartStatusFields(const std::string& text);

struct QuickStartCode {
    std::string text;           // "Quick start in progress..." ...
    bool resetsIdle = false;    // codes 2, 3 and 4; the others count an idle poll
    bool stopsPolling = false;  // 3 and 4
    int progress = -1;          // 100 for 3, 0 for 4, -1 when the code sets none
    bool enablesClose = false;  // every code but 0, 1 and 2
};
QuickStartCode DescribeQuickStartCode(int code, const std::string& codeText);
