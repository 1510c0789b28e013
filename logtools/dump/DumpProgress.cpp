#include "logtools/dump/DumpProgress.h"

#include <algorithm>

int64_t LogSizeOf(FILE* log) {
    const off_t position = ftello(log);
    if (position < 0 || fseeko(log, 0, SEEK_END) != 0) return 0;
    const off_t size = ftello(log);
    if (fseeko(log, position, SEEK_SET) != 0) return 0;
    return std::max<int64_t>(size, 0);
}

int ReadPercent(int64_t position, int64_t size) {
    if (size <= 0) return 100;
    const int64_t clamped = std::clamp<int64_t>(position, 0, size);
    return int(clamped * 100 / size);
}
