#include "config/ZephReplyLine.h"

#include <cctype>

std::string NormalizeReplyText(const std::string& text) {
    std::string normalized;
    normalized.reserve(text.size());
    for (char c : text) {
        if (c == ' ' || c == '\t') continue;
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
    return normalized.substr(keyword.size());
}

std::string WithoutLineEnd(std::string text) {
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
    return text;
}

std::string StripReplyChecksum(const std::string& line) {
    const std::string body = WithoutLineEnd(line);
    const size_t star = body.rfind('*');
    if (star == std::string::npos) return body;
    for (size_t i = star + 1; i < body.size(); ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(body[i]))) return body;
    }
    return body.substr(0, star);
}
