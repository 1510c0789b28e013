/*
 * Checks that UnifileProductInfo::Parse splits a product-info reply into a name, a product type
 * chosen from that name and an optional serial number, and that LogLine formats the result.
 */
#include <gtest/gtest.h>

#include "loaders/tables/UnifileProductInfo.h"

namespace {

struct Case {
    const char* reply;
    int productType;
    bool serialKnown;
    int serialNumber;
    const char* name;
};

TEST(UnifileProductInfo, ProductTypesAndSerials) {
    // ZX7510 maps to type 2 like VERIDON. The serial must be all digits and fit in an int;
    // otherwise serialKnown is false and serialNumber stays -1.
    const Case cases[] = {
        {"VERIDON,12345\r\n", 2, true, 12345, "VERIDON"},
        {"ZX7510,10500 more", 2, true, 10500, "ZX7510"},
        {"BRASKET,11000", 3, true, 11000, "BRASKET"},
        {"7410,1", 3, true, 1, "7410"},
        {"KALDERON,99", 1, true, 99, "KALDERON"},
        {"OTHER,5", 0, true, 5, "OTHER"},
        // No serial number: it stays unknown, not zero.
        {"VERIDON\r\n", 2, false, -1, "VERIDON"},
        {"VERIDON,", 2, false, -1, "VERIDON"},
        {"VERIDON,ABC", 2, false, -1, "VERIDON"},
        {"VERIDON,12A", 2, false, -1, "VERIDON"},
        {"VERIDON,99999999999", 2, false, -1, "VERIDON"},
        {"", 0, false, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        const UnifileProductInfo info = UnifileProductInfo::Parse(c.reply);
        EXPECT_EQ(info.productType, c.productType);
        EXPECT_EQ(info.serialKnown, c.serialKnown);
        EXPECT_EQ(info.serialNumber, c.serialNumber);
        EXPECT_EQ(info.name, c.name);
    }
}

TEST(UnifileProductInfo, OnlyTheFirstBlankDelimitedWordCounts) {
    // Leading blanks are skipped and the reply ends at the next blank, so the KALDERON word is
    // ignored.
    const UnifileProductInfo info = UnifileProductInfo::Parse("  VERIDON,12345 KALDERON,7");
    EXPECT_EQ(info.productType, 2);
    EXPECT_EQ(info.serialNumber, 12345);
    EXPECT_EQ(info.LogLine(), "Received : [PRODUCTINFO] VERIDON, 12345");
}

}  // namespace
