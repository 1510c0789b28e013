/*
 * Checks how parsed image headers become display texts, and how UnifileImageSelector turns a table
 * into check boxes for a product type. Images are written as S-records by UnifileFileWriter and
 * read back through UnifileParser, so every test runs on the real header layout. Select receives
 * the table, a product type and the receiver's version rows. A box is left unchecked when the
 * image's build text already appears in the row for its own kind.
 */
#include <gtest/gtest.h>

#include "loaders/tables/UnifileImageSelector.h"
#include "loaders/tables/UnifileParser.h"
#include "tests/support/WrittenLineSource.h"

namespace {

class SilentOutput : public UnifileTraceOutput {
  public:
    void AppendWindowLine(const std::string&) override {}
    bool AppendFileLine(const std::string&, const std::string&) override { return true; }
};

UnifileImageSpec Image(const std::string& first, const std::string& rest,
                       const std::string& time = "12:34:56") {
    UnifileImageSpec spec;
    spec.productFirst = first;
    spec.productRest = rest;
    spec.buildTime = time;
    return spec;
}

// Writing and then parsing means the header bytes come from the parser itself; the trace output is
// discarded.
UnifileImageTable TableOf(const std::vector<UnifileImageSpec>& images) {
    UnifileFileWriter writer;
    for (const UnifileImageSpec& image : images) writer.AddImage(image);
    WrittenLineSource source(writer);
    UnifileTraceSettings settings;
    SilentOutput output;
    UnifileTrace trace(settings, output, [] { return std::tm{}; });
    return UnifileParser::Parse(source, trace);
}

TEST(UnifileImageTexts, HeaderFieldsGiveDescriptionBuildTextAndTitle) {
    UnifileImageSpec spec = Image("Veridon", "PIO Boot");
    spec.version[0] = 1;
    spec.version[1] = 12;
    spec.version[2] = 3;
    spec.version[3] = 40;
    UnifileImageTable table = TableOf({spec});
    ASSERT_EQ(table.count, 1);
    UnifileImageTexts texts = UnifileImageTexts::From(table.images[0]);
    // Description upper-cases both names and prints all four version parts as two digits joined by
    // dots. The build date and time follow after " - ".
    EXPECT_EQ(texts.Description(), "VERIDON PIO BOOT, 01.12.03.40 - DEC 14 2026 12:34:56");
    EXPECT_EQ(texts.BuildText(), "Dec 14 2026 12:34:56");
    // Title keeps the names' original case and shows only the first three version parts.
    EXPECT_EQ(texts.Title(), "Veridon PIO Boot, 01.12.03 Dec 14 2026 12:34:56");
    EXPECT_TRUE(texts.IsPio());
}

TEST(UnifileImageTexts, TextsStopAtTheirRecordsEnd) {
    UnifileImage image;
    // The records are set directly, without parsing, so their lengths can be chosen freely.
    image.header[1].data = {0, 0, 0, 0, 7, 8, 9};  // ends before the build date
    image.header[2].data = std::vector<uint8_t>(22, 'T');
    image.header[3].data = std::vector<uint8_t>(20, 'R');  // no NUL
    UnifileImageTexts texts = UnifileImageTexts::From(image);
    // A record too short to hold the build date yields an empty date rather than reading past its
    // end.
    EXPECT_EQ(texts.buildDate, "");
    EXPECT_EQ(texts.buildTime, std::string(22, 'T'));
    EXPECT_EQ(texts.productFirst, "TTTTTTTT");
    // A text that runs to the record's end with no NUL keeps every byte of the record.
    EXPECT_EQ(texts.productRest, std::string(20, 'R'));
    EXPECT_EQ(texts.Description(), "TTTTTTTT RRRRRRRRRRRRRRRRRRRR, 07.08.09.84 -  TTTTTTTTTTTTTTTTTTTTTT");
}

struct SuitCase {
    int productType;
    const char* description;
    bool suits;
};

class UnifileSuitability : public testing::TestWithParam<SuitCase> {};

// In these cases type 1 takes the non-PIO VERIDON and KALDERON images, type 2 takes VERIDON PIO
// and 7510, type 3 takes BRASKET and 7410, and type 4 takes none.
TEST_P(UnifileSuitability, ByProductType) {
    EXPECT_EQ(UnifileImageSelector::SuitsProduct(GetParam().productType, GetParam().description),
              GetParam().suits);
}

INSTANTIATE_TEST_SUITE_P(Rules, UnifileSuitability,
                         testing::Values(SuitCase{1, "VERIDON APP, 01", true},
                                         SuitCase{1, "KALDERON BOOT1", true},
                                         SuitCase{1, "VERIDON PIO BOOT", false},
                                         SuitCase{1, "7510 APP", false},
                                         SuitCase{2, "VERIDON PIO BOOT", true}, SuitCase{2, "7510 APP", true},
                                         SuitCase{2, "BRASKET APP", false}, SuitCase{3, "BRASKET APP", true},
                                         SuitCase{3, "7410 BOOT2", true}, SuitCase{3, "VERIDON APP", false},
                                         SuitCase{4, "KALDERON APP", false}));

TEST(UnifileImageSelector, SixSuitableImagesFillFiveBoxes) {
    // For type 2, BRASKET at index 1 is unsuitable, which leaves six suitable images: 0, 2, 3, 4,
    // 5 and 6. Only five boxes exist, so image 6 gets none.
    UnifileImageTable table =
        TableOf({Image("VERIDON", "BOOT1"), Image("BRASKET", "APP"), Image("VERIDON", "BOOT2"),
                 Image("VERIDON", "APP"), Image("VERIDON", "PIO BOOT"), Image("VERIDON", "PIO APP"),
                 Image("7510", "APP")});
    ASSERT_EQ(table.count, 7);
    std::vector<UnifileCheckBox> boxes = UnifileImageSelector::Select(table, 2, {});
    ASSERT_EQ(boxes.size(), 5u);
    std::vector<int> shown;
    for (const UnifileCheckBox& box : boxes) shown.push_back(box.imageIndex);
    EXPECT_EQ(shown, (std::vector<int>{0, 2, 3, 4, 5}));
    // listed mirrors the boxes' image indexes across eight slots, with -1 in each unused slot.
    EXPECT_EQ((std::vector<int>(table.listed.begin(), table.listed.end())),
              (std::vector<int>{0, 2, 3, 4, 5, -1, -1, -1}));
    EXPECT_EQ(boxes[3].text, "VERIDON PIO BOOT, 01.02.03.04 - DEC 14 2026 12:34:56");
    // With no receiver rows nothing can be found, so every box starts checked.
    for (const UnifileCheckBox& box : boxes) EXPECT_TRUE(box.checked) << box.text;
}

TEST(UnifileImageSelector, ImagesAlreadyInTheReceiverAreLeftUnchecked) {
    UnifileImageTable table =
        TableOf({Image("VERIDON", "BOOT1", "01:00:00"), Image("VERIDON", "BOOT2", "02:00:00"),
                 Image("VERIDON", "APP", "03:00:00"), Image("VERIDON", "PIO BOOT", "04:00:00"),
                 Image("VERIDON", "PIO APP", "05:00:00")});
    UnifileVersionRows rows;
    // Each image is looked up only in the row for its own kind. BOOT2's build time appears in the
    // BOOT1 row, but the BOOT2 row carries another date, so BOOT2 stays checked.
    rows.boot1 = "BOOT1, VERIDON 1.2.3 Dec 14 2026 01:00:00 Dec 14 2026 02:00:00";  // holds BOOT2's build too
    rows.boot2 = "BOOT2, VERIDON 1.2.3 Nov 1 2026 02:00:00";
    rows.nav = "NAV, VERIDON 1.2.3 Dec 14 2026 03:00:00";
    rows.pioBoot = "PIOBOOT, \"VERIDON 1.2.3 Dec 14 2026 04:00:00";
    rows.pioApp = "PIOAPP, \"VERIDON 1.2.3 Dec 14 2026 04:00:00";  // the boot's build, not the app's
    std::vector<UnifileCheckBox> boxes = UnifileImageSelector::Select(table, 2, rows);
    ASSERT_EQ(boxes.size(), 5u);
    EXPECT_FALSE(boxes[0].checked);  // BOOT1 in the BOOT1 row
    EXPECT_TRUE(boxes[1].checked);   // BOOT2's build only in the BOOT1 row
    EXPECT_FALSE(boxes[2].checked);  // APP in the NAV row
    EXPECT_FALSE(boxes[3].checked);  // PIO BOOT in the PIOBOOT row
    EXPECT_TRUE(boxes[4].checked);   // PIO APP's build is not in the PIOAPP row
}

TEST(UnifileImageSelector, ImageWithoutBuildTextIsNeverFoundInARow) {
    // An empty date and an empty time leave the image with an empty build text.
    UnifileImageSpec spec = Image("VERIDON", "APP", "");
    spec.buildDate = "";
    UnifileImageTable table = TableOf({spec});
    UnifileVersionRows rows;
    rows.nav = "NAV, VERIDON 1.2.3 Dec 14 2026 03:00:00";
    std::vector<UnifileCheckBox> boxes = UnifileImageSelector::Select(table, 1, rows);
    ASSERT_EQ(boxes.size(), 1u);
    // The non-empty NAV row still does not count as holding that empty text, so the box stays
    // checked.
    EXPECT_TRUE(boxes[0].checked);
}

}  // namespace
