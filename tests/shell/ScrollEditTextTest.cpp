#include <gtest/gtest.h>

#include <string>

#include "widgets/ScrollEditText.h"

namespace {

TEST(ScrollEditText, CountsLinesAtEveryKindOfLineEnd) {
    struct Case {
        std::string text;
        int lines;
    };
    const Case cases[] = {
        {"", 1},        {"a", 1},        {"a\r\n", 2},  {"a\r\nb", 2},      {"\r\n\r\n", 3},
        {"a\nb\rc", 3}, {"a\r\r\nb", 3}, {"a\n\rb", 3}, {"x\r\ny\r\nz", 3}, {"a\r\nb\r\nc\r\nd\r\n", 5},
    };
    for (const Case& c : cases) EXPECT_EQ(ScrollEditText::CountLines(c.text), c.lines) << c.text;
}

TEST(ScrollEditText, FindsTheStartOfEachLine) {
    struct Case {
        std::string text;
        int line;
        size_t start;
    };
    const size_t none = std::string::npos;
    const Case cases[] = {
        {"a\r\nbc\r\nd", 0, 0},
        {"a\r\nbc\r\nd", 1, 3},
        {"a\r\nbc\r\nd", 2, 7},
        {"a\r\nbc\r\nd", 3, none},
        {"a\r\n", 1, 3},
        {"a\r\n", 2, none},
        {"a\nb\rc", 2, 4},
        {"abc", -1, none},
        {"", 0, 0},
        {"", 1, none},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScrollEditText::LineStart(c.text, c.line), c.start) << c.text << " " << c.line;
}

TEST(ScrollEditText, DropsTheLinesAboveTheMaximum) {
    struct Case {
        int lineCount;
        int maxLines;
        int drop;
    };
    const Case cases[] = {{5, 3, 2}, {3, 3, 0}, {2, 3, 0}, {1, 0, 1}, {4, -2, 4}, {5001, 5000, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(ScrollEditText::LinesToDrop(c.lineCount, c.maxLines), c.drop)
            << c.lineCount << " " << c.maxLines;
    }
}

TEST(ScrollEditText, ComposesTheTextAfterAnAddition) {
    struct Case {
        const char* name;
        std::string current;
        std::string added;
        bool append;
        int maxLines;
        std::string result;
    };
    const Case cases[] = {
        {"five lines, maximum three", "a\r\nb\r\nc\r\nd\r\n", "e\r\n", true, 3, "c\r\nd\r\ne\r\n"},
        {"empty edit", "", "x\r\n", true, 3, "x\r\n"},
        {"at the maximum nothing goes", "a\r\nb", "c", true, 2, "a\r\nbc"},
        {"counted before the addition", "a\r\nb\r\nc", "d\r\ne\r\nf\r\n", true, 2, "b\r\ncd\r\ne\r\nf\r\n"},
        {"maximum 0 keeps nothing", "a\r\nb", "c", true, 0, "c"},
        {"LF line ends", "a\nb\nc\n", "d", true, 2, "c\nd"},
        {"replacing ignores the maximum", "a\r\nb", "1\r\n2\r\n3\r\n4", false, 1, "1\r\n2\r\n3\r\n4"},
        {"replacing with nothing", "a\r\nb", "", false, 100, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScrollEditText::Compose(c.current, c.added, c.append, c.maxLines), c.result) << c.name;
    }
}

}  // namespace
