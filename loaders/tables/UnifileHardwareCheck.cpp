#include "loaders/tables/UnifileHardwareCheck.h"

#include <cstdint>
#include <optional>

#include "message/TextFields.h"
#include "message/TextHelpers.h"

namespace {

const std::string* FirstContaining(const std::vector<std::string>& texts, const char* part) {
    for (const std::string& text : texts)
        if (ContainsText(text, part)) return &text;
    return nullptr;
}

bool OfOldHardware(const std::string* row) {
    return row && (ContainsText(*row, "VERIDON") || ContainsText(*row, "7510"));
}

}  // namespace

int UnifileHardwareCheck::GetVersionParity(const std::string& text) {
    std::vector<std::string> tokens;
    for (std::string& token : SplitFields(text, ", "))
        if (!token.empty()) tokens.push_back(std::move(token));
    auto token = [&](size_t i) { return i < tokens.size() ? tokens[i] : std::string(); };

    std::string version;
    if (token(0) == "VERIDON" && token(1) == "PIO" && (token(2) == "BOOT" || token(2) == "APP"))
        version = token(3);
    else if ((token(0) == "PIOBOOT" || token(0) == "PIOAPP") && token(1) == "\"VERIDON")
        version = token(2);
    if (version.empty()) return kNoVersion;

    std::vector<std::string> parts = SplitFields(version, ".");
    if (parts.size() < 3 || parts[0].empty() || parts[1].empty() || parts[2].empty()) return kNoVersion;
    const std::optional<int32_t> third = StringToIntInRange(parts[2]);
    if (!third) return kNoVersion;
    return *third % 2 ? kOdd : kEven;
}

bool UnifileHardwareCheck::Check(const std::vector<std::string>& boxTexts, const UnifileVersionRows& rows,
                                 std::optional<int> serialNumber, UnifileTrace& trace) {
    const std::string* diskBoot = FirstContaining(boxTexts, "PIO BOOT");
    const std::string* diskApp = FirstContaining(boxTexts, "PIO APP");
    const std::vector<std::string> receiverRows{rows.boot1, rows.boot2, rows.nav, rows.pioBoot, rows.pioApp};
    const std::string* receiverBoot = FirstContaining(receiverRows, "PIOBOOT");
    const std::string* receiverApp = FirstContaining(receiverRows, "PIOAPP");
    if (!OfOldHardware(diskBoot) && !OfOldHardware(diskApp) && !OfOldHardware(receiverBoot) &&
        !OfOldHardware(receiverApp))
        return false;

    auto parity = [](const std::string* text) { return text ? GetVersionParity(*text) : int(kNoVersion); };
    bool warn = false;
    auto finding = [&](const char* text) {
        trace.User(text);
        warn = true;
    };

    if (serialNumber) {
        if (*serialNumber < kFirstProductionSerial) {
            trace.User(FormatString("Found 'E' (Non-Production) Serial Number %d (%d to %d)", *serialNumber,
                                    10000, 10999));
            if (diskBoot && parity(diskBoot) != kEven)
                finding("PIO Boot disk image version must be even-numbered, but is not)");
            if (diskApp && parity(diskApp) != kEven)
                finding("PIO App disk image version must be even-numbered, but is not)");
        } else {
            trace.User(FormatString("Found 'P' (Production) Serial Number %d (>= %d)", *serialNumber,
                                    kFirstProductionSerial));
            if (diskBoot && parity(diskBoot) != kOdd)
                finding("PIO Boot disk image must be odd-numbered, but is not)");
            if (diskApp && parity(diskApp) != kOdd)
                finding("PIO App disk image must be odd-numbered, but is not)");
        }
    } else {
        if (diskBoot && receiverBoot && (parity(diskBoot) == kEven) != (parity(receiverBoot) == kEven))
            finding("PIO Boot disk image version does not match as even or odd with PIO Boot memory version");
        if (diskApp && receiverApp && (parity(diskApp) == kEven) != (parity(receiverApp) == kEven))
            finding("PIO App disk image version does not match as even or odd with PIO App memory version");
    }
    return warn;
}
