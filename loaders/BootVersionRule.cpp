#include "loaders/BootVersionRule.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

bool VersionAtLeast(const std::string& version, int major, int minor, int patch) {
    int v[3] = {0, 0, 0};
    std::sscanf(version.c_str(), "%d.%d.%d", &v[0], &v[1], &v[2]);
    const int want[3] = {major, minor, patch};
    return !std::lexicographical_compare(v, v + 3, want, want + 3);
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
