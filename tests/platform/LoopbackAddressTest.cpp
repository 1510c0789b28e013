#include <gtest/gtest.h>

#include "platform/LoopbackAddress.h"

namespace {

TEST(LoopbackAddressTest, OnlyAddressesNoOtherComputerCanReachAreLoopback) {
    struct Case {
        const char* address;
        bool loopback;
    };
    const Case cases[] = {
        {"127.0.0.1", true},       {"127.0.0.2", true},         {"127.255.1.9", true},
        {"::1", true},             {"::ffff:127.0.0.1", true},  {"localhost", true},
        {"LocalHost", true},       {"0.0.0.0", false},          {"::", false},
        {"192.168.1.20", false},   {"10.0.0.1", false},         {"128.0.0.1", false},
        {"::ffff:10.0.0.1", false}, {"::2", false},             {"fe80::1", false},
        {"", false},               {"127.0.0.1.example", false}, {"1270.0.0.1", false},
        {"127.0.0.1 ", false},     {"localhost.example", false},
    };
    for (const Case& row : cases) EXPECT_EQ(IsLoopbackAddress(row.address), row.loopback) << row.address;
}

}  // namespace
