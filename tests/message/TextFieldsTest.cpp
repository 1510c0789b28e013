#include "message/TextFields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Fields = std::vector<std::string>;

struct SplitCase {
    const char* text;
    const char* separators;
    EmptyFields empty;
    Fields expected;
};

TEST(TextFieldsTest, SplitsAtEverySeparatorKeepingOrDroppingEmptyFields) {
    const EmptyFields keep = EmptyFields::kKeep;
    const EmptyFields drop = EmptyFields::kDrop;
    const SplitCase cases[] = {
        {"a,b,c", ",", keep, {"a", "b", "c"}},
        {"a,,b,", ",", keep, {"a", "", "b", ""}},
        {",a", ",", keep, {"", "a"}},
        {"", ",", keep, {""}},
        {",", ",", keep, {"", ""}},
        {"a b", ",", keep, {"a b"}},
        {"1.2,3 4", ", .", keep, {"1", "2", "3", "4"}},
        {"a,,b,", ",", drop, {"a", "b"}},
        {", ,a , b,, ", ", ", drop, {"a", "b"}},
        {"", ",", drop, {}},
        {",,,", ",", drop, {}},
        {"12:30:45", ":", drop, {"12", "30", "45"}},
    };
    for (const SplitCase& c : cases) {
        EXPECT_EQ(SplitFields(c.text, c.separators, c.empty), c.expected)
            << '"' << c.text << "\" at \"" << c.separators << '"';
    }
}

TEST(TextFieldsTest, CommasAndKeptEmptyFieldsByDefault) {
    EXPECT_EQ(SplitFields("ON,,9600"), (Fields{"ON", "", "9600"}));
}

TEST(TextFieldsTest, ANulByteIsTextNotASeparator) {
    const std::string text("a\0b,c", 5);
    EXPECT_EQ(SplitFields(text), (Fields{std::string("a\0b", 3), "c"}));
}

}  // namespace
