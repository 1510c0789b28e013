#include "loaders/BootVersionRule.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <optional>
#include <string_view>

#include "message/LeadingDecimal.h"

namespace {

// "major.minor.patch" read the way sscanf reads "%d.%d.%d": parts after the first one that cannot be
// read stay 0. None when a part does not fit an int.
std::optional<std::array<int64_t, 3>> VersionParts(std::string_view version) {
    std::array<int64_t, 3> parts{};
    for (int64_t& part : parts) {
        size_t consumed = 0;
        part = LeadingDecimal::Read(version, &consumed);
        if (!LeadingDecimal::FitsInt32(part)) return std::nullopt;
        if (consumed == 0) break;
        version.remove_prefix(consumed);
        if (!version.starts_with('.')) break;
        version.remove_prefix(1);
    }
    return parts;
}

bool VersionAtLeast(const std::string& version, int major, int minor, int patch) {
    const std::optional<std::array<int64_t, 3>> parts = VersionParts(version);
    if (!parts) return false;
    const int64_t want[3] = {major, minor, patch};
    return !std::lexicographical_compare(parts->begin(), parts->end(), want, want + 3);
}

}  // namespace

bool BootVersionTakesLongBlocks(const std::string& text, size_t scanLimit) {
    const std::string scanned = text.substr(0, scanLimit);
    const size_t b = scanned.find_first_of("bB");
    if (b == std::string::npos) return false;
    const size_t comma = scanned.find(',', b);
    std::string component = scanned.substr(b, comma == std::string::npos ? std::string::npos : comma - b);
    for (char& c : component) c = char(std::toupper(static_cast<unsigned char>(c)));
    if (component != "BOOT1" && component != "BOOT2") return false;
    std::string version;
    const size_t blank = scanned.find(' ', b);
    if (blank != std::string::npos) {
        const size_t end = scanned.find_first_of(",\r\n", blank + 1);
        version = scanned.substr(blank + 1, end == std::string::npos ? std::string::npos : end - blank - 1);
    }
    if (version.empty()) return false;
    if (std::isalpha(static_cast<unsigned char>(version.back()))) return true;
    return component == "BOOT1" ? VersionAtLeast(version, 1, 1, 5) : VersionAtLeast(version, 0, 7, 3);
}
