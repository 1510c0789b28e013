/*
 * Parses a Cookie header into the values under one name, and builds Set-Cookie values that all
 * share one attribute tail: Path, HttpOnly, SameSite=Strict and, over TLS, Secure. A session
 * cookie carries no Max-Age. A kept one adds its own Max-Age and path. An expired one pairs an
 * empty value with Max-Age=0.
 */
#include "web/WebCookies.h"

namespace {

std::string_view Trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    // A text that is empty or all blanks gives an empty view.
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::string CookieAttributes(bool overTls, std::string_view path = "/") {
    return "; Path=" + std::string(path) + "; HttpOnly; SameSite=Strict" + (overTls ? "; Secure" : "");
}

}  // namespace

// Example: for the header a=1; b="2"; a=3, the name a gives {"1","3"} and b gives {"2"}. The name
// must match exactly once trimmed, and a piece without '=' is skipped.
std::vector<std::string> WebCookieValues(std::string_view header, std::string_view name) {
    std::vector<std::string> values;
    while (!header.empty()) {
        const size_t end = header.find(';');
        const std::string_view pair = header.substr(0, end);
        header = end == std::string_view::npos ? std::string_view{} : header.substr(end + 1);
        const size_t equals = pair.find('=');
        if (equals == std::string_view::npos || Trimmed(pair.substr(0, equals)) != name) continue;
        std::string_view value = Trimmed(pair.substr(equals + 1));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        values.emplace_back(value);
    }
    return values;
}

std::string WebSessionCookie(std::string_view name, std::string_view value, bool overTls) {
    return std::string(name) + "=" + std::string(value) + CookieAttributes(overTls);
}

std::string WebKeptCookie(std::string_view name, std::string_view value, std::string_view path, int64_t maxAgeS,
                          bool overTls) {
    return std::string(name) + "=" + std::string(value) + CookieAttributes(overTls, path) +
           "; Max-Age=" + std::to_string(maxAgeS);
}

std::string WebExpiredCookie(std::string_view name, bool overTls) {
    return std::string(name) + "=" + CookieAttributes(overTls) + "; Max-Age=0";
}
