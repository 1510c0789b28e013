#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "widgets/ScrollEditBatch.h"
#include "widgets/ScrollEditText.h"

namespace {

struct BatchAppend {
    std::u16string text;
    int maxLines;
};

// The box as the edit's document holds it: each line end of each text one LF.
std::u16string AsDocument(const std::u16string& text) {
    std::u16string lines;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
        lines.push_back(text[i] == u'\r' ? u'\n' : text[i]);
    }
    return lines;
}

std::string NarrowBatchText(const std::u16string& text) { return std::string(text.begin(), text.end()); }
std::u16string WidenBatchText(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// The box after each appending AddText in turn.
std::u16string OneByOne(std::u16string box, const std::vector<BatchAppend>& appends) {
    for (const BatchAppend& append : appends)
        box = WidenBatchText(ScrollEditText::Compose(NarrowBatchText(box), NarrowBatchText(AsDocument(append.text)), true, append.maxLines));
    return box;
}

// The box after the batch's plan.
std::u16string Batched(std::u16string box, const std::vector<BatchAppend>& appends, int* lineCount) {
    ScrollEditBatch batch;
    for (const BatchAppend& append : appends)
        batch.Append(append.text, append.maxLines, ScrollEditText::CountLines(NarrowBatchText(box)));
    *lineCount = batch.LineCount();
    const ScrollEditBatch::Plan plan = batch.Take();
    EXPECT_TRUE(batch.IsEmpty());
    const size_t kept = ScrollEditText::LineStart(NarrowBatchText(box), plan.linesToDrop);
    box = kept == std::string::npos ? std::u16string() : box.substr(kept);
    return box + plan.text;
}

TEST(ScrollEditBatch, ABatchLeavesWhatAppendingOneByOneLeaves) {
    struct Case {
        const char* name;
        std::u16string box;
        std::vector<BatchAppend> appends;
    };
    const Case cases[] = {
        {"below the maximum", u"a\nb\n", {{u"c\r\n", 5}, {u"d\r\n", 5}}},
        {"trims the box only", u"a\nb\nc\nd\n", {{u"e\r\n", 4}, {u"f\r\n", 4}}},
        {"trims the box away and then the batch", u"a\nb\n", {{u"c\r\n", 2}, {u"d\r\n", 2}, {u"e\r\n", 2}, {u"f\r\n", 2}}},
        {"a hundred lines through a box of three", u"",
         std::vector<BatchAppend>(100, BatchAppend{u"line\r\n", 3})},
        {"texts without line ends run on", u"a\nb", {{u"c", 2}, {u"d\r\ne", 2}, {u"f", 2}, {u"\r\ng\r\n", 2}}},
        {"the box's last line runs on into the batch", u"x\ny", {{u"z\r\n", 2}, {u"w\r\n", 2}, {u"v", 2}}},
        {"maximum 0 keeps only the newest text", u"a\nb", {{u"c\r\n", 0}, {u"d", 0}, {u"e\r\nf", 0}}},
        {"a CR ending one text and an LF starting the next are two line ends", u"",
         {{u"a\r", 3}, {u"\nb\r", 3}, {u"\n", 3}, {u"c\r", 3}}},
        {"LF and lone CR line ends", u"p\n", {{u"a\nb\rc", 2}, {u"\r\rd\n", 2}}},
        {"the maximum changes within the batch", u"a\nb\nc\nd\ne\n", {{u"f\r\n", 6}, {u"g\r\n", 2}, {u"h\r\n", 4}}},
        {"one text longer than the maximum", u"a\nb\n", {{u"1\r\n2\r\n3\r\n4\r\n5\r\n", 2}, {u"6\r\n", 2}}},
        {"empty texts", u"a\nb\nc", {{u"", 1}, {u"", 1}, {u"d", 1}}},
    };
    for (const Case& c : cases) {
        int lineCount = 0;
        const std::u16string expected = OneByOne(c.box, c.appends);
        EXPECT_EQ(NarrowBatchText(Batched(c.box, c.appends, &lineCount)), NarrowBatchText(expected)) << c.name;
        EXPECT_EQ(lineCount, ScrollEditText::CountLines(NarrowBatchText(expected))) << c.name;
    }
}

TEST(ScrollEditBatch, StartsAfreshAfterATakeOrAClear) {
    ScrollEditBatch batch;
    batch.Append(u"a\r\nb\r\n", 1, 4);
    EXPECT_EQ(batch.Take().linesToDrop, 3);
    EXPECT_TRUE(batch.IsEmpty());
    batch.Append(u"c", 100, 2);
    const ScrollEditBatch::Plan plan = batch.Take();
    EXPECT_EQ(plan.linesToDrop, 0);
    EXPECT_EQ(NarrowBatchText(plan.text), "c");

    batch.Append(u"d\r\n", 0, 7);
    batch.Clear();
    EXPECT_TRUE(batch.IsEmpty());
    batch.Append(u"e", 100, 1);
    EXPECT_EQ(NarrowBatchText(batch.Take().text), "e");
}

}  // namespace
