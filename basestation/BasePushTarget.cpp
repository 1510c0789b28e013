#include "basestation/BasePushTarget.h"

#include <charconv>

#include "ntrip/NtripUrl.h"

namespace {

constexpr std::string_view kNtrip1 = "ntrip1://";

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// Where the messages part starts: the first '?' after the user part, which ends at the last '@'.
size_t QueryStart(std::string_view text) {
    const size_t at = text.rfind('@');
    return text.find('?', at == std::string_view::npos ? 0 : at);
}

std::optional<int> NumberIn(std::string_view text, int least, int most) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < least ||
        value > most)
        return std::nullopt;
    return value;
}

// One KEY=VALUE of the messages part into *messages; the reason otherwise.
std::optional<std::string> ReadMessageKey(std::string_view pair, BaseMessageSettings* messages) {
    const size_t equals = pair.find('=');
    const std::string_view key = pair.substr(0, equals);
    const std::string_view value =
        equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1);
    if (key == "msm") {
        if (value != "4" && value != "7") return "msm is 4 or 7";
        messages->msm = value == "4" ? MsmKind::kMsm4 : MsmKind::kMsm7;
    } else if (key == "station" || key == "ephemerides") {
        const auto seconds = NumberIn(value, 1, 600);
        if (!seconds) return std::string(key) + " is a number of seconds from 1 to 600";
        (key == "station" ? messages->stationInterval : messages->ephemerisInterval) =
            std::chrono::seconds(*seconds);
    } else if (key == "id") {
        const auto id = NumberIn(value, 0, 4095);
        if (!id) return "id is a station number from 0 to 4095";
        messages->stationId = *id;
    } else {
        return "unknown message setting '" + std::string(key) + "' (msm, station, ephemerides or id)";
    }
    return std::nullopt;
}

}  // namespace

std::string BasePushTarget::AddressPart(std::string_view text, bool* ntrip1) {
    *ntrip1 = StartsWithNoCase(text, kNtrip1);
    const std::string_view address = text.substr(0, QueryStart(text));
    if (!*ntrip1) return std::string(address);
    return "ntrip://" + std::string(address.substr(kNtrip1.size()));
}

std::optional<BasePushTarget> BasePushTarget::Parse(std::string_view text, int version,
                                                    const BaseMessageSettings& base, std::string& error) {
    bool ntrip1 = false;
    const std::optional<NtripUrl> url = NtripUrl::Parse(AddressPart(text, &ntrip1), error);
    if (!url) {
        if (error.starts_with("the address must start with"))
            error = "the address must start with ntrip://, ntrips:// or ntrip1://";
        return std::nullopt;
    }
    BasePushTarget target;
    target.server.caster = url->caster;
    target.server.mountpoint = url->mountpoint;
    target.server.version = ntrip1 ? 1 : version;
    const size_t query = QueryStart(text);
    if (query != std::string_view::npos) {
        BaseMessageSettings messages = base;
        std::string_view rest = text.substr(query + 1);
        while (true) {
            const size_t amp = rest.find('&');
            if (const auto bad = ReadMessageKey(rest.substr(0, amp), &messages)) {
                error = *bad;
                return std::nullopt;
            }
            if (amp == std::string_view::npos) break;
            rest = rest.substr(amp + 1);
        }
        target.messages = messages;
    }
    error.clear();
    return target;
}
