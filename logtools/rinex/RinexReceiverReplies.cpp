#include "logtools/rinex/RinexReceiverReplies.h"

#include <optional>

#include "message/IdentityReplies.h"
#include "message/VersionLine.h"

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
    constexpr std::string_view kProductInfo = "[PRODUCTINFO]";
    constexpr std::string_view kVersion = "[VERSION]";
    if (StartsWith(line, kProductInfo) && type_.empty()) {
        const ProductInfoReply product = ReadProductInfoReply(std::string(line.substr(kProductInfo.size())));
        type_ = HeaderText(product.product);
        if (!type_.empty()) number_ = HeaderText(product.serial);
    } else if (StartsWith(line, kVersion) && version_.empty()) {
        const std::optional<VersionLine> version =
            SplitVersionLine(std::string(line.substr(kVersion.size())));
        if (version && version->component == "NAV") version_ = HeaderText(version->version);
    }
}
