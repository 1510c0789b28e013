#pragma once
// The frame every upload travels in: keyword, 16-bit length L (counting itself and the body),
// body, then "*" + four lower-case hex digits of the CRC-16 over the L bytes + CR LF.

#include <cstdint>
#include <string_view>
#include <vector>

// Longest frame: the 14-byte keyword, length field, 8 header bytes, 2048 data bytes, trailer.
inline constexpr size_t kMaxUploadFrameSize = 14 + 2 + 8 + 2048 + 7;

std::vector<uint8_t> BuildUploadFrame(std::string_view keyword, const std::vector<uint8_t>& body);
