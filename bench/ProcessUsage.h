#pragma once
// What the benchmark programs read about their own process: /proc/self/status fields and CPU time.

#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

// A "VmRSS:"-style field of /proc/self/status (or of another process of ours) in kB; 0 when it
// is not there.
inline uint64_t StatusKb(const char* key, const std::string& process = "self") {
    std::ifstream status("/proc/" + process + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0) return std::strtoull(line.c_str() + std::strlen(key), nullptr, 10);
    }
    return 0;
}

// User and system CPU time of the whole process so far, in seconds.
inline double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// User and system CPU time of another process of ours so far (/proc/PID/stat), in seconds; -1
// when it cannot be read.
inline double ProcessCpuSeconds(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    // The command name in parentheses may hold spaces: the fields count from after it.
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return -1;
    const char* field = text.c_str() + close + 2;
    // utime and stime are the 14th and 15th fields; the state is the 3rd.
    for (int index = 3; index < 14 && field != nullptr; ++index) {
        field = std::strchr(field, ' ');
        if (field != nullptr) ++field;
    }
    if (field == nullptr) return -1;
    char* end = nullptr;
    const unsigned long long user = std::strtoull(field, &end, 10);
    const unsigned long long system = std::strtoull(end, nullptr, 10);
    return double(user + system) / double(sysconf(_SC_CLK_TCK));
}
