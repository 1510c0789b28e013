/*
 * Compares receiver replies after NormalizeReplyText, so callers must give the expected text
 * upper-case and without blanks, as "[OK]ALM1B", or it never matches.
 */
#include "receiversetup/ZephReplyLine.h"

#include <algorithm>
#include <cctype>

#include "message/TextHelpers.h"

std::string NormalizeReplyText(const std::string& text) {
    std::string normalized;
    normalized.reserve(text.size());
    for (char c : text) {
        if (c == ' ' || c == '\t') continue;
        // The cast to unsigned char keeps bytes above 127 a valid argument to toupper.
        normalized += char(std::toupper(static_cast<unsigned char>(c)));
    }
    return normalized;
}

bool ReplyBeginsWith(const std::string& text, const std::string& expected) {
    return NormalizeReplyText(text).starts_with(expected);
}

bool ReplyContains(const std::string& text, const std::string& expected) {
    return NormalizeReplyText(text).find(expected) != std::string::npos;
}

std::string ReplyTextAfterKeyword(const std::string& text, const std::string& keyword) {
    const std::string normalized = NormalizeReplyText(text);
    if (!normalized.starts_with(keyword)) return "";
    // lineEnd is the first CR or LF, or the end of the text when there is none. The substring from
    // there puts the line end, and anything after it, back after the text.
    const size_t lineEnd = std::min(normalized.find_first_of("\r\n"), normalized.size());
    const std::string line = ReplyLineText(normalized);
    const std::string after = line.size() > keyword.size() ? line.substr(keyword.size()) : std::string();
    return after + normalized.substr(lineEnd);
}

std::string WithoutLineEnd(std::string text) {
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
    return text;
}
