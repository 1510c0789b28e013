/*
 * Tests the comma splitter used for device configuration text, and the helpers that read its
 * fields as numbers, flags and keywords. Parse stores every field it finds and returns whether
 * their count matches the expected one and whether each field fits.
 */
#include "flexio/CQZTFlexIOStringParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Collects each field's Text(), so a whole parse can be compared with one vector.
std::vector<std::string> Texts(const CQZTFlexIOStringParser& parser) {
    std::vector<std::string> texts;
    for (const auto& field : parser.GetFields()) texts.push_back(field.Text());
    return texts;
}

}  // namespace

TEST(CQZTFlexIOStringParser, SplitsFieldsAndCountsThem) {
    struct Case {
        const char* text;
        int expected;
        bool result;
        std::vector<std::string> fields;
    };
    // A '*' in the text stands for a comma inside a field, so a path may hold one. An empty text
    // gives no fields, a lone comma gives two empty ones, and spaces around fields are kept.
    const Case cases[] = {
        {"/dev/ttyUSB0,57600,N,ZEPH,0,0", 6, true, {"/dev/ttyUSB0", "57600", "N", "ZEPH", "0", "0"}},
        {"/dev/ttyUSB0,57600,N,ZEPH,0,0", 5, false, {"/dev/ttyUSB0", "57600", "N", "ZEPH", "0", "0"}},
        {"/logs/a*b.dat,0,w,b,ZEPH,0", 6, true, {"/logs/a,b.dat", "0", "w", "b", "ZEPH", "0"}},
        {"", 0, true, {}},
        {",", 2, true, {"", ""}},
        {",x", 2, true, {"", "x"}},
        {"a, b ,", 3, true, {"a", " b ", ""}},
    };
    for (const Case& c : cases) {
        CQZTFlexIOStringParser parser;
        EXPECT_EQ(parser.Parse(c.text, c.expected), c.result) << c.text;
        EXPECT_EQ(Texts(parser), c.fields) << c.text;
    }
    CQZTFlexIOStringParser parser;
    // A null text with zero expected fields is accepted.
    EXPECT_TRUE(parser.Parse(nullptr, 0));
}

TEST(CQZTFlexIOStringParser, NewTextReplacesTheOldFieldsEvenWhenRefused) {
    CQZTFlexIOStringParser parser;
    ASSERT_TRUE(parser.Parse("a,b", 2));
    // Too few fields fails the parse, but the fields found still replace the earlier "a,b".
    EXPECT_FALSE(parser.Parse("c", 2));
    EXPECT_EQ(Texts(parser), std::vector<std::string>{"c"});
}

TEST(CQZTFlexIOStringParser, OverlongFieldIsRefusedNotCut) {
    const std::string path(CQZTFlexIODataBlock::kMaxLength, 'p');
    CQZTFlexIOStringParser parser;
    EXPECT_TRUE(parser.Parse((path + ",0,w,b,ZEPH,0").c_str(), 6)) << "a field of the full length fits";
    // One character past kMaxLength makes the parse fail, while the fields after the long one are
    // still split out.
    EXPECT_FALSE(parser.Parse((path + "q,0,w,b,ZEPH,0").c_str(), 6));
    const auto texts = Texts(parser);
    ASSERT_EQ(texts.size(), 6u) << "the following fields are still read";
    EXPECT_EQ(texts[4], "ZEPH");
}

TEST(ConnectionFieldReaders, NumbersFlagsAndKeywords) {
    // FieldNumber reads leading spaces, a sign and digits, and stops at the first other character;
    // no digits gives 0. Only "1" is a true flag among these cases, and a keyword matches the
    // whole field, ignoring case.
    EXPECT_EQ(FieldNumber("57600x"), 57600);
    EXPECT_EQ(FieldNumber("  -12"), -12);
    EXPECT_EQ(FieldNumber("x"), 0);
    EXPECT_TRUE(FieldFlag("1"));
    EXPECT_FALSE(FieldFlag("2"));
    EXPECT_FALSE(FieldFlag(""));
    EXPECT_TRUE(FieldIsKeyword("zeph", "ZEPH"));
    EXPECT_FALSE(FieldIsKeyword("ZEPH2", "ZEPH"));
}
