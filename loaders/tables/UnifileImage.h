#pragma once
// One complete image of a multi-image file: where it starts, its address range and its header records.

#include <array>
#include <cstdint>

#include "loaders/tables/UnifileRecord.h"

struct UnifileImage {
    static constexpr int kMaxHeaderRecords = 6;

    int64_t seekOffset = 0;                                 // offset of the image's first S0 line
    uint32_t minAddress = 0xFFFFFFFF;                       // lowest S3 address
    uint32_t maxAddress = 0;                                // highest S3 address + length - 1
    std::array<UnifileRecord, kMaxHeaderRecords> header{};  // unused slots stay empty
};
