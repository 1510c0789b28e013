/*
 * Checks ZephFrameRules, which judges frame names and lengths. It tests whether a bracketed name
 * marks a binary frame under the receiver's rules and under stricter limits, and which name
 * lengths and length fields the receiver's limits allow. It also tests how tolerant limits and
 * impossibly small ones behave, and how the CR LF trailer and the whole frame size are worked out.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "message/ZephFrameRules.h"

namespace {

TEST(ZephFrameRules, BinaryNames) {
    struct Case {
        const char* name;
        bool receiver;
        bool upperCaseOnlyWithShortNames;
    };
    // The strict limits accept only upper-case letters and set shortBinaryName to 2. By the
    // expectations, names of at most two bytes ("", "]", "[]") count as binary under these limits
    // though the receiver's rules refuse them, while lower case is refused.
    const ZephFrameRules strict(ZephFrameRules::Limits{
        .binaryLetter = ZephFrameRules::BinaryLetter::kUpperCase,
        .shortBinaryName = 2,
    });
    const Case cases[] = {
        {"[PVT1B]", true, true}, {"[pvt1b]", true, false},    {"[OK]", false, false}, {"[B]", true, true},
        {"[]", false, true},     {"[VERSION]", false, false}, {"", false, true},      {"]", false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZephFrameRules::Receiver().IsBinaryName(c.name, std::strlen(c.name)), c.receiver) << c.name;
        EXPECT_EQ(strict.IsBinaryName(c.name, std::strlen(c.name)), c.upperCaseOnlyWithShortNames) << c.name;
    }
}

TEST(ZephFrameRules, NameAndLengthLimitsOfTheReceiver) {
    const ZephFrameRules rules = ZephFrameRules::Receiver();
    EXPECT_TRUE(rules.IsNameLengthAllowed(35));
    EXPECT_FALSE(rules.IsNameLengthAllowed(36));
    struct Case {
        size_t nameLength;
        unsigned lengthField;
        bool allowed;
    };
    // A frame is the name, the counted bytes and seven trailer bytes, capped at 2048: with a
    // 5-byte name the field may reach 2036, with a 35-byte name 2006. With a 7-byte name, a field
    // of 8 is refused while 9 is allowed; 0 and 0xFFFF are always refused.
    const Case cases[] = {
        {7, 8, false},      {7, 9, true},     {7, 2034, true},  {7, 2035, false},  // 7 + 2034 + 7 = 2048
        {5, 2036, true},    {5, 2037, false}, {35, 2006, true}, {35, 2007, false},
        {7, 0xFFFF, false}, {7, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rules.IsLengthAllowed(c.nameLength, c.lengthField), c.allowed)
            << "name " << c.nameLength << ", length " << c.lengthField;
    }
}

TEST(ZephFrameRules, TolerantLimitsAndABufferTooSmallForAnyFrame) {
    const ZephFrameRules tolerant(ZephFrameRules::Limits{.minLengthField = 2, .maxLengthField = 2035});
    // Here the field limits decide: 2036 is refused by maxLengthField, although a 5-byte name with
    // it would make only a 2048-byte frame.
    EXPECT_TRUE(tolerant.IsLengthAllowed(5, 2));
    EXPECT_FALSE(tolerant.IsLengthAllowed(5, 1));
    EXPECT_FALSE(tolerant.IsLengthAllowed(5, 2036));
    // A negative maxFrameSize leaves room for no frame: 3 + 3 + 7 = 13 bytes is already over it.
    const ZephFrameRules tiny(ZephFrameRules::Limits{.minLengthField = 3, .maxFrameSize = -4});
    EXPECT_FALSE(tiny.IsLengthAllowed(3, 3));
}

TEST(ZephFrameRules, TrailerAndFrameSize) {
    // Only CR followed by LF counts as a line end.
    EXPECT_TRUE(ZephFrameRules::IsLineEnd("\r\n"));
    EXPECT_FALSE(ZephFrameRules::IsLineEnd("\n\r"));
    EXPECT_FALSE(ZephFrameRules::IsLineEnd("\r\r"));
    EXPECT_FALSE(ZephFrameRules::IsLineEnd("x\n"));
    // The "[PVT1B]" frame with L = 100: 7 name bytes, 100 counted bytes, '*', 4 digits, CR LF.
    EXPECT_EQ(ZephFrameRules::FrameSize(7, 100), 114u);
}

}  // namespace
