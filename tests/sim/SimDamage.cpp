#include "tests/sim/SimDamage.h"

#include <cstdint>

#include "tests/sim/SimWireUnits.h"
#include "tests/support/FrameMutation.h"

namespace {

std::string WithGarbledKeyword(std::string line) {
    const size_t close = line.find(']');
    const size_t end = close == std::string::npos ? line.size() : close;
    for (size_t i = 0; i < end; ++i) {
        if (line[i] != '[') line[i] = char(uint8_t(line[i]) | 0x80);
    }
    return line;
}

}  // namespace

std::string Damaged(std::string_view bytes) {
    std::string damaged;
    while (!bytes.empty()) {
        size_t length = CompleteUnitLength(bytes);
        if (length == 0) length = bytes.size();
        const std::string unit(bytes.substr(0, length));
        damaged += IsBinaryFrameUnit(unit) ? WithWrongCrc(unit) : WithGarbledKeyword(unit);
        bytes.remove_prefix(length);
    }
    return damaged;
}
