#include "converter/TextFileLines.h"

#include <cstdio>

#include "platform/UniqueFile.h"

bool ReadTextFileLines(const std::string& path, std::vector<std::string>& lines) {
    lines.clear();
    if (path.find('\0') != std::string::npos) return false;
    const UniqueFile file(std::fopen(path.c_str(), "rb"));
    if (!file) return false;

    std::string text;
    char buffer[4096];
    size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) text.append(buffer, count);
    if (std::ferror(file.get())) return false;

    size_t begin = 0;
    while (begin < text.size()) {
        size_t end = text.find('\n', begin);
        const size_t next = end == std::string::npos ? text.size() : end + 1;
        if (end == std::string::npos) end = text.size();
        if (end > begin && text[end - 1] == '\r') --end;
        lines.push_back(text.substr(begin, end - begin));
        begin = next;
    }
    return true;
}
