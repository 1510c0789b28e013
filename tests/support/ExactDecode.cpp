#include "tests/support/ExactDecode.h"

#include <algorithm>
#include <memory>

bool DecodeExact(CZephMessageBase& message, const std::string& frame, size_t length) {
    std::unique_ptr<char[]> block(new char[length]);
    std::copy(frame.begin(), frame.begin() + std::ptrdiff_t(length), block.get());
    return message.Decode(block.get(), int(length));
}

bool DecodeExact(CZephMessageBase& message, const std::string& frame) {
    return DecodeExact(message, frame, frame.size());
}
