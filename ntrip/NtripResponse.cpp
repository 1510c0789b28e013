#include "ntrip/NtripResponse.h"

#include <charconv>

#include "ntrip/SecretText.h"

namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// A peer's reason phrase, shown as plain text: printable ASCII only, and not too long.
std::string PlainReason(std::string_view text) {
    constexpr size_t kMaxReason = 80;
    std::string out;
    for (char c : text) {
        if (out.size() == kMaxReason) break;
        out += (c >= 0x20 && c < 0x7f) ? c : '?';
    }
    return out;
}

bool IsHeaderFieldLine(std::string_view line) {
    const size_t colon = line.find(':');
    if (colon == 0 || colon == std::string_view::npos) return false;
    for (char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\t') || byte >= 0x7f) return false;
    }
    return true;
}

}  // namespace

std::string NtripResponse::RefusalText(const std::string& reason) const {
    if (statusCode_ == 0) return "the caster refused: " + reason;
    std::string text = "the caster answered " + std::to_string(statusCode_);
    if (!reason.empty()) text += " " + reason;
    return text;
}

std::string NtripResponse::ErrorWithout(const std::string& secret) const {
    return kind_ == Kind::kRefused ? RefusalText(WithoutSecret(reason_, secret)) : error_;
}

NtripResponse::Kind NtripResponse::Fail(Kind kind, std::string error) {
    kind_ = kind;
    error_ = std::move(error);
    return kind_;
}

bool NtripResponse::ParseStatusLine(std::string_view line) {
    line = Trimmed(line);
    if (line == "ICY 200 OK") {
        icy_ = true;
        statusCode_ = 200;
        return true;
    }
    if (line.starts_with("SOURCETABLE 200 OK")) {
        sourcetableLine_ = true;
        statusCode_ = 200;
        return true;
    }
    if (!line.starts_with("HTTP/1.") || line.size() < 12 || line[8] != ' ') return false;
    const std::string_view codeText = line.substr(9, 3);
    int code = 0;
    const auto [end, ec] = std::from_chars(codeText.data(), codeText.data() + codeText.size(), code);
    if (ec != std::errc() || end != codeText.data() + 3 || code < 100) return false;
    statusCode_ = code;
    reason_ = PlainReason(Trimmed(line.substr(12)));
    return true;
}

void NtripResponse::ParseField(std::string_view line) {
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) return;
    const std::string name = Lower(Trimmed(line.substr(0, colon)));
    const std::string value = Lower(Trimmed(line.substr(colon + 1)));
    if (name == "content-type") {
        contentType_ = value;
    } else if (name == "transfer-encoding") {
        chunked_ = value.find("chunked") != std::string::npos;
    } else if (name == "content-length") {
        uint64_t length = 0;
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), length);
        if (ec == std::errc() && end == value.data() + value.size()) contentLength_ = length;
    }
}

NtripResponse::Kind NtripResponse::TooLong() {
    icyFields_ = false;
    return Fail(Kind::kMalformed, "the caster's answer header is too long");
}

NtripResponse::Kind NtripResponse::Finish() {
    if (sourcetableLine_) return kind_ = Kind::kSourcetable;
    if (statusCode_ == 401) return Fail(Kind::kUnauthorized, "wrong user or password");
    if (statusCode_ < 200 || statusCode_ > 299) return Fail(Kind::kRefused, RefusalText(reason_));
    return kind_ = contentType_.starts_with("gnss/sourcetable") ? Kind::kSourcetable : Kind::kStream;
}

// Most NTRIP 1 casters send the data right after "ICY 200 OK"; some send fields and a blank line
// first. Lines that look like fields are dropped until a byte that cannot begin one.
void NtripResponse::SkipIcyFields(std::string& body) {
    std::string_view rest = header_;
    while (icyFields_ && !rest.empty()) {
        if (rest == "\r") break;  // a blank line or data: the next byte tells
        if (rest.starts_with("\r\n") || rest.starts_with("\n")) {
            const size_t blank = rest.front() == '\r' ? 2 : 1;
            rest.remove_prefix(blank);
            icyFields_ = false;
            if ((headerBytes_ += blank) > kMaxHeaderBytes) TooLong();
            break;
        }
        const char first = rest.front();
        if (!((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z'))) {
            icyFields_ = false;
            break;
        }
        const size_t end = rest.find('\n');
        if (end == std::string_view::npos) {
            if (headerBytes_ + rest.size() > kMaxHeaderBytes) TooLong();
            break;
        }
        if (!IsHeaderFieldLine(Trimmed(rest.substr(0, end)))) {
            icyFields_ = false;
            break;
        }
        headerBytes_ += end + 1;
        if (headerBytes_ > kMaxHeaderBytes) {
            TooLong();
            break;
        }
        rest.remove_prefix(end + 1);
    }
    if (kind_ == Kind::kMalformed) {
        header_.clear();
    } else if (icyFields_) {
        header_ = std::string(rest);
    } else {
        body.append(rest);
        header_.clear();
    }
}

NtripResponse::Kind NtripResponse::Feed(std::string_view bytes, std::string& body) {
    if (icyFields_) {
        header_.append(bytes);
        SkipIcyFields(body);
        return kind_;
    }
    if (kind_ != Kind::kIncomplete) {
        if (kind_ == Kind::kStream || kind_ == Kind::kSourcetable) body.append(bytes);
        return kind_;
    }
    header_.append(bytes);
    while (kind_ == Kind::kIncomplete) {
        const size_t newline = header_.find('\n', lineStart_);
        if (newline == std::string::npos) break;
        std::string_view line = std::string_view(header_).substr(lineStart_, newline - lineStart_);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lineStart_ = newline + 1;
        // The limit holds for the header as a whole, however its bytes were split into reads.
        if (lineStart_ > kMaxHeaderBytes) return TooLong();
        if (!statusSeen_) {
            // NTRIP 1 casters refuse a server with one line of their own.
            if (line.starts_with("ERROR - Bad Password")) return Fail(Kind::kUnauthorized, "wrong password");
            if (line.starts_with("ERROR - ")) {
                reason_ = PlainReason(line.substr(8));
                return Fail(Kind::kRefused, RefusalText(reason_));
            }
            if (!ParseStatusLine(line))
                return Fail(Kind::kMalformed, "the caster's answer is neither NTRIP nor HTTP");
            statusSeen_ = true;
            if (icy_) {
                // The stream has begun: the client is receiving even while the caster sends nothing yet.
                header_.erase(0, lineStart_);
                headerBytes_ = lineStart_;
                icyFields_ = true;
                kind_ = Kind::kStream;
                SkipIcyFields(body);
                return kind_;
            }
            continue;
        }
        if (line.empty()) {
            body.append(std::string_view(header_).substr(lineStart_));
            header_.clear();
            return Finish();
        }
        ParseField(line);
    }
    if (header_.size() > kMaxHeaderBytes) return TooLong();
    return kind_;
}
