#include "logtools/rinex/obsforge/BatchPaths.h"

std::string InputFileTitle(const std::string& path) {
    const size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string WithTrailingSeparator(const std::string& directory) {
    if (directory.empty() || directory.back() == '/') return directory;
    return directory + '/';
}

std::string PortableFileName(const std::string& name) {
    const auto isContinuation = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
    const auto isPortable = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
               c == '_' || c == '-';
    };
    std::string portable;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (static_cast<unsigned char>(c) >= 0x80) {
            while (i + 1 < name.size() && isContinuation(name[i + 1])) ++i;
            portable += '_';
        } else {
            portable += isPortable(c) && !(c == '-' && portable.empty()) ? c : '_';
        }
    }
    return portable;
}
