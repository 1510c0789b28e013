#include "config/QuickStartStatus.h"

#include <utility>

#include "config/ZephReplyLine.h"

std::vector<std::string> QuickStartStatusFields(const std::string& text) {
    std::vector<std::string> fields;
    std::string field;
    for (char c : ReplyTextAfterKeyword(text, "[QJVQUICKSTART]")) {
        if (c == ',' || c == '\r' || c == '\n') {
            fields.push_back(std::exchange(field, ""));
        } else if ((c >= '0' && c <= '9') || c == '.') {
            field += c;
        } else {
            field.clear();
        }
    }
    return fields;
}

QuickStartCode DescribeQuickStartCode(int code, const std::string& codeText) {
    switch (code) {
        case 0:
            return {"Idling...", false, false, -1, false};
        case 1:
            return {"Waiting for sufficient measurements...", false, false, -1, false};
        case 2:
            return {"Quick start in progress...", true, false, -1, false};
        case 3:
            return {"Quick start completed!", true, true, 100, true};
        case 4:
            return {"Quick start failed due to nav proximity!", true, true, 0, true};
        default:
            return {"Unknown status " + codeText, false, false, -1, true};
    }
}
