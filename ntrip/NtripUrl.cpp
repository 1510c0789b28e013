#include "ntrip/NtripUrl.h"

#include <charconv>

#include "message/Crc.h"

namespace {

constexpr int kDefaultPort = 2101;
constexpr int kTlsPort = 443;

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

std::optional<std::string> PercentDecoded(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        const int high = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

bool IsMountpointCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.';
}

}  // namespace

bool NtripUrl::IsValidHost(std::string_view host) {
    if (host.empty()) return false;
    for (char c : host) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                        c == '-' || c == '.' || c == ':' || c == '_';
        if (!ok) return false;
    }
    return true;
}

std::string NtripUrl::WithoutPassword(std::string_view text, std::string& password) {
    password.clear();
    const size_t scheme = text.find("://");
    const size_t at = text.rfind('@');
    if (scheme == std::string_view::npos || at == std::string_view::npos || at < scheme + 3)
        return std::string(text);
    const size_t userStart = scheme + 3;
    const size_t colon = text.substr(userStart, at - userStart).find(':');
    if (colon == std::string_view::npos) return std::string(text);
    const std::string_view secret = text.substr(userStart + colon + 1, at - userStart - colon - 1);
    if (secret.empty()) return std::string(text);
    password = PercentDecoded(secret).value_or(std::string(secret));
    return std::string(text.substr(0, userStart + colon)) + std::string(text.substr(at));
}

std::optional<NtripUrl> NtripUrl::Parse(std::string_view text, std::string& error) {
    NtripUrl url;
    std::string_view rest;
    if (StartsWithNoCase(text, "ntrips://")) {
        url.caster.tls = true;
        rest = text.substr(9);
    } else if (StartsWithNoCase(text, "ntrip://")) {
        rest = text.substr(8);
    } else {
        error = "the address must start with ntrip:// or ntrips://";
        return std::nullopt;
    }

    // The last '@' ends the user part, so a password may hold '@' or '/' unescaped.
    const size_t at = rest.rfind('@');
    if (at != std::string_view::npos) {
        const std::string_view userInfo = rest.substr(0, at);
        rest = rest.substr(at + 1);
        const size_t colon = userInfo.find(':');
        const auto user = PercentDecoded(userInfo.substr(0, colon));
        const auto password = colon == std::string_view::npos ? std::optional<std::string>("")
                                                              : PercentDecoded(userInfo.substr(colon + 1));
        if (!user || !password) {
            error = "the user or password has a bad %-escape";
            return std::nullopt;
        }
        url.caster.user = *user;
        url.caster.password = *password;
    }

    const size_t slash = rest.find('/');
    const std::string_view hostPort = rest.substr(0, slash);
    std::string_view portText;
    if (!hostPort.empty() && hostPort.front() == '[') {
        const size_t close = hostPort.find(']');
        if (close == std::string_view::npos) {
            error = "the IPv6 address has no closing ]";
            return std::nullopt;
        }
        url.caster.host = std::string(hostPort.substr(1, close - 1));
        const std::string_view after = hostPort.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') {
                error = "unexpected text after the IPv6 address";
                return std::nullopt;
            }
            portText = after.substr(1);
            if (portText.empty()) portText = "-";
        }
    } else {
        const size_t colon = hostPort.find(':');
        url.caster.host = std::string(hostPort.substr(0, colon));
        if (colon != std::string_view::npos) {
            portText = hostPort.substr(colon + 1);
            if (portText.empty()) portText = "-";
        }
    }
    if (url.caster.host.empty()) {
        error = "the address has no host";
        return std::nullopt;
    }
    if (!IsValidHost(url.caster.host)) {
        error = "the host name has characters a host name cannot have";
        return std::nullopt;
    }

    url.caster.port = url.caster.tls ? kTlsPort : kDefaultPort;
    if (!portText.empty()) {
        int port = 0;
        const auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
        if (ec != std::errc() || end != portText.data() + portText.size() || port < 1 || port > 65535) {
            error = "the port must be a number from 1 to 65535";
            return std::nullopt;
        }
        url.caster.port = port;
    }
    if (url.caster.port == kTlsPort) url.caster.tls = true;

    const std::string_view mount =
        slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (mount.empty()) {
        error = "the address names no mountpoint (.../MOUNT)";
        return std::nullopt;
    }
    for (char c : mount) {
        if (!IsMountpointCharacter(c)) {
            error = "the mountpoint may hold only letters, digits, '-', '_' and '.'";
            return std::nullopt;
        }
    }
    url.mountpoint = std::string(mount);
    error.clear();
    return url;
}
