#pragma once
// Bodies of the geoid-table upload's "[LOADBULKB]" frames: Setup, Data and Data_End.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class BulkLoadBody {
  public:
    static constexpr uint8_t kGravityModel = 0;
    static constexpr uint8_t kUserHeightMap = 1;
    static constexpr size_t kMaxData = 1000;

    // 88 bytes: step 1, the type, frame count, total bytes, the table's name (cut to 16 bytes) and
    // description (cut to 64 bytes), NUL-padded.
    static std::vector<uint8_t> Setup(uint8_t tableType, uint16_t dataFrames, uint32_t totalBytes,
                                      const std::string& name, const std::string& description);
    // Step 2 with frame number and at most kMaxData bytes (more are cut off).
    static std::vector<uint8_t> Data(uint8_t tableType, uint16_t frameNumber, const uint8_t* data,
                                     size_t size);
    // 6 bytes: step 3 and the check value.
    static std::vector<uint8_t> DataEnd(uint8_t tableType, uint32_t checkValue);
};
