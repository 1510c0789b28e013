#include "message/VersionLine.h"

#include "message/TextHelpers.h"

std::optional<VersionLine> SplitVersionLine(const std::string& componentLine) {
    const std::string line = ReplyLineText(componentLine);
    const size_t comma = line.find(',');
    if (comma == std::string::npos) return std::nullopt;
    const size_t wordStart = line.find_first_not_of(' ');
    const size_t wordEnd = line.find_last_not_of(' ', comma == 0 ? 0 : comma - 1);
    if (wordStart >= comma || wordEnd == std::string::npos) return std::nullopt;
    const size_t versionStart = line.find_first_not_of(' ', comma + 1);
    return VersionLine{line.substr(wordStart, wordEnd - wordStart + 1),
                       versionStart == std::string::npos ? std::string() : line.substr(versionStart)};
}
