/*
 * Reads a quick-start status reply into numeric fields and maps its status code to the text,
 * progress and flags the session applies.
 */
#include "receiversetup/QuickStartStatus.h"

#include "receiversetup/ZephReplyLine.h"
#include "message/TextFields.h"

std::vector<std::string> QuickStartStatusFields(const std::string& text) {
    // In each field, find_last_not_of returns npos when every character is a digit or '.', and
    // npos + 1 wraps to 0, so nothing is erased; "A12" keeps "12".
    std::vector<std::string> fields = SplitFields(ReplyTextAfterKeyword(text, "[QJVQUICKSTART]"), ",\r\n");
    fields.pop_back();  // text after the last separator ends no field
    // Any character but a digit or '.' empties the field so far.
    for (std::string& field : fields) field.erase(0, field.find_last_not_of("0123456789.") + 1);
    return fields;
}

// Any code outside 0 to 4 enables Close and puts the received text in its message: code 7 gives
// "Unknown status 7".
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
