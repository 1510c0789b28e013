#pragma once
// A conversion dialog's log, opened for its job: its size is read first (a missing file or a
// folder has none), an empty one is refused, then it is opened for binary reading. Each dialog
// words the refusals its own way.

#include <cstdint>
#include <string>
#include <system_error>

#include "platform/UniqueFile.h"

struct RinexInputFile {
    enum class Refusal { kNone, kNoSize, kEmpty, kNotOpened };

    Refusal refusal = Refusal::kNone;
    std::error_code sizeError;  // why kNoSize
    uint64_t size = 0;
    UniqueFile file;  // open only when nothing was refused

    static RinexInputFile Open(const std::string& path);
};

// The folder text with the one '/' a job's output directory ends with.
std::string RinexOutputDirectory(const std::string& folder);
