#include "logtools/rinex/RinexReceiverReplies.h"

#include "message/TextHelpers.h"

namespace {

constexpr size_t kFieldLength = 20;

// The field without surrounding blanks; empty when it holds anything but printable ASCII (text
// from a file goes into a fixed-column header as it is) or is longer than the header's field.
std::string HeaderText(const std::string& field) {
    const size_t first = field.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    const std::string text = field.substr(first, field.find_last_not_of(' ') - first + 1);
    if (text.size() > kFieldLength) return "";
    for (const char c : text) {
        if (c < 0x20 || c > 0x7E) return "";
    }
    return text;
}

bool StartsWith(std::string_view line, std::string_view name) { return line.substr(0, name.size()) == name; }

}  // namespace

void RinexReceiverReplies::OnReply(std::string_view line) {
    const std::string reply(line);
    if (StartsWith(line, "[PRODUCTINFO]") && type_.empty()) {
        type_ = HeaderText(GetReplyField(reply, 0, false));
        if (!type_.empty()) number_ = HeaderText(GetReplyField(reply, 1, false));
    } else if (StartsWith(line, "[VERSION]") && version_.empty() &&
               HeaderText(GetReplyField(reply, 0, false)) == "NAV") {
        version_ = HeaderText(GetReplyField(reply, 1, false));
    }
}
