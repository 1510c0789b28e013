#include "profiles/ProfileFileReader.h"
#include "platform/UniqueFile.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <utility>

std::vector<std::string> SplitProfileCommands(const std::string& bytes) {
    std::vector<std::string> commands;
    std::string pending;
    for (char c : bytes) {
        if (uint8_t(c) == 0xFF) break;
        if (c == '\r' || c == '\n' || c == ' ') continue;
        if (c == '[' && !pending.empty()) commands.push_back(std::exchange(pending, ""));
        pending += c;
    }
    if (!pending.empty()) commands.push_back(pending);
    return commands;
}

std::optional<std::vector<std::string>> ReadProfileFile(const std::string& path) {
    UniqueFile file(std::fopen(path.c_str(), "rb"));
    if (!file) return std::nullopt;
    std::string bytes;
    char chunk[4096];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) bytes.append(chunk, got);
    if (std::ferror(file.get())) return std::nullopt;
    return SplitProfileCommands(bytes);
}
