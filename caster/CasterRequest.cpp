#include "caster/CasterRequest.h"

#include "ntrip/Base64.h"

namespace {

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The path without its leading '/' and any query, %-escapes decoded; empty when broken.
std::optional<std::string> DecodedPath(std::string_view target) {
    if (target.empty() || target.front() != '/') return std::nullopt;
    target.remove_prefix(1);
    target = target.substr(0, target.find('?'));
    std::string out;
    for (size_t i = 0; i < target.size(); ++i) {
        if (target[i] != '%') {
            out += target[i];
            continue;
        }
        if (i + 2 >= target.size()) return std::nullopt;
        const int high = HexValue(target[i + 1]);
        const int low = HexValue(target[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

}  // namespace

bool CasterRequest::ParseRequestLine(std::string_view line) {
    const size_t first = line.find(' ');
    const size_t second = line.find(' ', first == std::string_view::npos ? first : first + 1);
    if (first == std::string_view::npos || second == std::string_view::npos) return false;
    method_ = std::string(line.substr(0, first));
    const std::string_view version = line.substr(second + 1);
    if (!version.starts_with("HTTP/1.")) return false;
    const std::optional<std::string> path = DecodedPath(line.substr(first + 1, second - first - 1));
    if (!path) return false;
    mountpoint_ = *path;
    return true;
}

bool CasterRequest::ParseField(std::string_view line) {
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) return true;
    const std::string_view name = Trimmed(line.substr(0, colon));
    const std::string_view value = Trimmed(line.substr(colon + 1));
    if (EqualsIgnoringCase(name, "Ntrip-Version")) {
        ntrip2_ = EqualsIgnoringCase(value, "Ntrip/2.0");
    } else if (EqualsIgnoringCase(name, "Authorization")) {
        // Two say nothing sure of who asks: which one a proxy on the way read is unknown.
        if (authorizationSeen_) return false;
        authorizationSeen_ = true;
        if (value.size() < 6 || !EqualsIgnoringCase(value.substr(0, 6), "Basic ")) return true;
        const std::optional<std::string> decoded = Base64Decode(Trimmed(value.substr(6)));
        if (!decoded) return true;
        const size_t split = decoded->find(':');
        if (split == std::string::npos) return true;
        user_ = decoded->substr(0, split);
        password_ = decoded->substr(split + 1);
    }
    return true;
}

CasterRequest::Kind CasterRequest::Feed(std::string_view bytes) {
    if (kind_ != Kind::kIncomplete) return kind_;
    header_.append(bytes);
    for (;;) {
        const size_t newline = header_.find('\n', lineStart_);
        if (newline == std::string::npos) break;
        std::string_view line = std::string_view(header_).substr(lineStart_, newline - lineStart_);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lineStart_ = newline + 1;
        if (lineStart_ > kMaxHeaderBytes) return kind_ = Kind::kMalformed;
        if (!lineSeen_) {
            if (!ParseRequestLine(line)) return kind_ = Kind::kMalformed;
            lineSeen_ = true;
        } else if (line.empty()) {
            header_.clear();
            return kind_ = Kind::kComplete;
        } else if (!ParseField(line)) {
            return kind_ = Kind::kMalformed;
        }
    }
    if (header_.size() > kMaxHeaderBytes) return kind_ = Kind::kMalformed;
    return kind_;
}
