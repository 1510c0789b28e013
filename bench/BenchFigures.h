#pragma once
// What several benchmarks share: a percentile of their samples, and a child's whole report read
// from its pipe.

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <vector>

// The value below which the fraction of the samples lies (1.0: the largest); 0 without samples.
inline double Percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(fraction * double(values.size())))];
}

// Reads exactly size bytes; false at an end or error before them.
inline bool ReadAll(int fd, void* into, size_t size) {
    auto* at = static_cast<char*>(into);
    while (size > 0) {
        const ssize_t n = read(fd, at, size);
        if (n <= 0) return false;
        at += n;
        size -= size_t(n);
    }
    return true;
}
