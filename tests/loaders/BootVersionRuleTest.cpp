#include <gtest/gtest.h>

#include "loaders/BootVersionRule.h"

namespace {

TEST(BootVersionRuleTest, LaterBootLoadersTakeLongBlocks) {
    const struct {
        const char* text;
        bool longBlocks;
    } cases[] = {
        {"BOOT1, 1.1.5\r\n", true},
        {"BOOT1, 1.1.4\r\n", false},
        {"boot1, 1.2\r\n", true},
        {"BOOT1, 1.1.4a\r\n", true},
        {"BOOT2, 0.7.3\r\n", true},
        {"BOOT2, 0.7.2\r\n", false},
        {"BOOT2, 0.8x.0\r\n", true},  // parts end at the first other character
        {"BOOT2, x.9.9\r\n", false},
        {"BOOT3, 9.9.9\r\n", false},
        {"BOOT1,\r\n", false},
        {"BOOT1, 2147483647.0.0\r\n", true},
        {"BOOT1, -2147483648.0.0\r\n", false},
        // A part that does not fit an int makes no later version.
        {"BOOT1, 2147483648.0.0\r\n", false},
        {"BOOT1, 1.99999999999.0\r\n", false},
        {"BOOT2, 0.7.99999999999999999999\r\n", false},
    };
    for (const auto& c : cases) EXPECT_EQ(BootVersionTakesLongBlocks(c.text, 1450), c.longBlocks) << c.text;
}

}  // namespace
