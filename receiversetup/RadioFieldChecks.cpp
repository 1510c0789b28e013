/*
 * Checks the radio dialog's typed frequency, threshold and network id, returning validity with the
 * labels the dialog shows, and parses those texts for the command. Range checks go through
 * CheckRange. The frequency must first pass RadioFrequencyText's plain-decimal test. The network
 * id's limit depends on the protocol.
 */
#include "receiversetup/RadioFieldChecks.h"

#include <cerrno>
#include <cstdlib>
#include <optional>

#include "message/TextHelpers.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Returned as invalid; the limits are printed with %f, so a limit of 0 shows as "Min 0.000000".
RadioFieldCheck RangeLabels(double low, double high) {
    return {false, FormatString("Min %f", low), FormatString("Max %f", high)};
}

RadioFieldCheck CheckRange(const std::string& text, double low, double high, const char* validLabel) {
    // Empty text counts as valid but keeps the range labels, so the dialog still shows the limits.
    if (text.empty()) {
        RadioFieldCheck check = RangeLabels(low, high);
        check.valid = true;
        return check;
    }
    if (StringToDoubleInRange(text, low, high)) return {true, validLabel, ""};
    return RangeLabels(low, high);
}

std::string WithoutBlanksAround(const std::string& text) {
    size_t begin = 0;
    while (begin < text.size() && IsBlank(text[begin])) ++begin;
    size_t end = text.size();
    while (end > begin && IsBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// The whole text as a signed integer, blanks around it allowed.
std::optional<long> WholeInteger(const std::string& text) {
    const std::string digits = WithoutBlanksAround(text);
    if (digits.empty()) return std::nullopt;
    errno = 0;
    char* stop = nullptr;
    const long value = std::strtol(digits.c_str(), &stop, 10);
    // Refuses overflow through errno, trailing text such as "12x", and text with no digits such as
    // "-".
    if (errno != 0 || *stop != '\0' || stop == digits.c_str()) return std::nullopt;
    return value;
}

}  // namespace

double ParseRadioDouble(const std::string& text) { return StringToDouble(text); }

int ParseRadioInt(const std::string& text) { return StringToIntInRange(text).value_or(0); }

std::optional<std::string> RadioFrequencyText(const std::string& text) {
    const std::string number = WithoutBlanksAround(text);
    bool digit = false;
    bool point = false;
    // Only digits and at most one point pass: "440.500" and ".5" pass, while "4e2", "-1" and
    // "1.2.3" do not.
    for (char c : number) {
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digit) return std::nullopt;
    return number;
}

RadioFieldCheck CheckRadioFrequency(const std::string& text) {
    // Text that is not a plain decimal fails before the range test, so "1e2" is refused even
    // though its value may lie in range.
    if (!text.empty() && !RadioFrequencyText(text))
        return RangeLabels(kMinRadioFrequency, kMaxRadioFrequency);
    return CheckRange(text, kMinRadioFrequency, kMaxRadioFrequency, "Frequency Valid");
}

RadioFieldCheck CheckRadioThreshold(const std::string& text) {
    return CheckRange(text, kMinRadioThreshold, kMaxRadioThreshold, "Threshold Valid");
}

RadioFieldCheck CheckRadioNetworkId(const std::string& text, RadioProtocol protocol) {
    if (protocol == RadioProtocol::kTrimtalkGmsk) return {true, "Id Not Used", ""};
    const bool pacificCrest =
        protocol == RadioProtocol::kPacificCrest4Fsk || protocol == RadioProtocol::kPacificCrestGmsk;
    // The two protocols tested above allow ids 0 to 255 and the others 0 to 4090; -1 is accepted
    // for either limit.
    const int limit = pacificCrest ? 255 : 4090;
    const std::string range = FormatString("%d to %d (%d to Disable)", 0, limit, -1);
    if (text.empty()) return {true, range, ""};
    const std::optional<long> id = WholeInteger(text);
    if (id && (*id == -1 || (*id >= 0 && *id <= limit))) return {true, "Id Valid", ""};
    return {false, range, ""};
}
