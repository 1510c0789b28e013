#include "message/IdentityReplies.h"

#include <algorithm>
#include <cctype>

#include "message/TextHelpers.h"

namespace {

constexpr size_t kLongestProductWord = 255;

}  // namespace

ProductInfoReply ReadProductInfoReply(const std::string& textAfterKeyword) {
    const std::string line = ReplyLineText(textAfterKeyword);
    ProductInfoReply reply;
    const size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos) return reply;
    const size_t wordEnd = std::min(line.find(' ', start), line.size());
    const std::string word = line.substr(start, std::min(wordEnd - start, kLongestProductWord));
    std::string* pieces[] = {&reply.product, &reply.serial};
    size_t piece = 0;
    for (size_t i = 0; i <= word.size() && piece < 2;) {
        const size_t end = std::min(word.find(',', i), word.size());
        if (end > i) *pieces[piece++] = word.substr(i, end - i);
        i = end + 1;
    }
    return reply;
}

std::string ReadPingPort(const std::string& textAfterKeyword) {
    std::string port;
    for (const char c : ReplyLineText(textAfterKeyword)) {
        if (c == ' ' || c == '\t') continue;
        port += char(std::toupper(static_cast<unsigned char>(c)));
    }
    return port;
}

bool IsPrintableIdentityText(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}
