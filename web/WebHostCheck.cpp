/*
 * Checks a Host header against the names a loopback server answers to. HostName strips a numeric
 * port and any IPv6 brackets. The result, lowercased and without one trailing dot, must be
 * localhost or the listening address.
 */
#include "web/WebHostCheck.h"

#include <algorithm>
#include <cctype>

namespace {

// The name part of "NAME", "NAME:PORT", "[V6]" or "[V6]:PORT"; empty when the form is not one of those.
std::string HostName(const std::string& host) {
    if (!host.empty() && host.front() == '[') {
        const size_t close = host.find(']');
        if (close == std::string::npos) return {};
        const std::string rest = host.substr(close + 1);
        // After ']' only nothing, or ':' followed by digits, may come: [::1] and [::1]:8080 give
        // ::1, while [::1]: gives empty.
        if (!rest.empty() && (rest.front() != ':' || rest.size() == 1)) return {};
        if (rest.size() > 1 &&
            !std::all_of(rest.begin() + 1, rest.end(), [](unsigned char c) { return std::isdigit(c); }))
            return {};
        return host.substr(1, close - 1);
    }
    // An unbracketed IPv6 address splits at its first colon, so its port part holds colons and the
    // form is refused.
    const size_t colon = host.find(':');
    if (colon == std::string::npos) return host;
    const std::string port = host.substr(colon + 1);
    if (port.empty() ||
        !std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c); }))
        return {};
    return host.substr(0, colon);
}

std::string LowerHostText(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

bool WebHostAllowedOnLoopback(const std::string& host, const std::string& listenAddress) {
    if (host.empty()) return true;
    std::string name = LowerHostText(HostName(host));
    // A fully qualified "localhost." is the same name.
    if (name.size() > 1 && name.back() == '.') name.pop_back();
    // An empty name here means HostName refused the form.
    if (name.empty()) return false;
    return name == "localhost" || name == LowerHostText(listenAddress);
}
