#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "widgets/DecimalText.h"

namespace {

// The text printf makes of the value with the width and pad.
std::string Printed(int64_t value, int width, char pad) {
    char text[48];
    std::snprintf(text, sizeof text, pad == '0' ? "%0*lld" : "%*lld", width, static_cast<long long>(value));
    return text;
}

TEST(DecimalText, WritesWhatPrintfWrites) {
    const int64_t values[] = {0, 7, -7, 42, -42, 999, 32767, -32768, 1234567890123LL,
                              std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()};
    for (const int64_t value : values) {
        for (const int width : {0, 1, 2, 3, 6}) {
            for (const char pad : {' ', '0'}) {
                std::string text = "x";
                AppendDecimal(text, value, width, pad);
                EXPECT_EQ(text, "x" + Printed(value, width, pad)) << value << " width " << width << " pad '" << pad << "'";
            }
        }
    }
}

}  // namespace
