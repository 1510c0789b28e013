#include "tests/support/FrameMutation.h"

#include <cstring>
#include <memory>
#include <stdexcept>

namespace {

void UseExactCopy(const std::string& bytes, const std::function<void(const char*, int)>& use) {
    // new[] of zero bytes still gives a block the sanitizer guards.
    std::unique_ptr<char[]> copy(new char[bytes.size()]);
    if (!bytes.empty()) std::memcpy(copy.get(), bytes.data(), bytes.size());
    use(copy.get(), int(bytes.size()));
}

}  // namespace

void ForEachDamagedFrame(const std::string& frame,
                         const std::function<void(const char* damaged, int length)>& use) {
    for (size_t length = 0; length < frame.size(); ++length) UseExactCopy(frame.substr(0, length), use);
    for (size_t i = 0; i < frame.size(); ++i) {
        for (char replacement : {'\x00', '\xFF'}) {
            std::string damaged = frame;
            damaged[i] = replacement;
            UseExactCopy(damaged, use);
        }
    }
}

std::string WithWrongCrc(std::string frame) {
    // The last CRC digit sits ahead of the closing CR LF.
    if (frame.size() < 3) throw std::invalid_argument("not a frame");
    char& digit = frame[frame.size() - 3];
    digit = digit == '0' ? '1' : '0';
    return frame;
}
