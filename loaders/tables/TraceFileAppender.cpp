#include "loaders/tables/TraceFileAppender.h"

#include <cstdio>

bool TraceFileAppender::Append(const std::string& path, const std::string& line) {
    if (path.empty()) return false;
    FILE* file = std::fopen(path.c_str(), "ab");
    if (!file) return false;
    bool written = std::fwrite(line.data(), 1, line.size(), file) == line.size();
    return std::fclose(file) == 0 && written;
}
