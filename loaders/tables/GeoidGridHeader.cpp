#include "loaders/tables/GeoidGridHeader.h"

#include <cmath>

#include "message/ByteCodec.h"

namespace {
constexpr const char* kInvalidFile = "Invalid file !!!";
constexpr double kMinSpacing = 0.00001;
}  // namespace

bool GeoidGridHeader::Parse(const uint8_t* bytes, size_t size) {
    if (size < kBytes) return false;
    const uint8_t* cursor = bytes;
    southLatitude = ReadF64LE(&cursor);
    westLongitude = ReadF64LE(&cursor);
    latitudeSpacing = ReadF64LE(&cursor);
    longitudeSpacing = ReadF64LE(&cursor);
    rows = int32_t(ReadU32LE(&cursor));
    columns = int32_t(ReadU32LE(&cursor));
    kind = int32_t(ReadU32LE(&cursor));
    return true;
}

std::string GeoidGridHeader::Problem() const {
    if (rows <= 0 || columns <= 0 || kind != 1) return kInvalidFile;
    if (Points() > kMaxPoints) return "Total points must not exceed 262,000 !!!";
    // Non-finite values would reach the receiver as they are; refuse them with the other header faults.
    bool finite = std::isfinite(southLatitude) && std::isfinite(westLongitude) &&
                  std::isfinite(latitudeSpacing) && std::isfinite(longitudeSpacing);
    if (!finite || std::fabs(latitudeSpacing) <= kMinSpacing || std::fabs(longitudeSpacing) <= kMinSpacing)
        return kInvalidFile;
    return {};
}
