/*
 * Checks that FromPackedNavMode sorts each packed navigation-mode byte in the table into a
 * correction kind, and that Text gives that kind's prefix. Every prefix ends in one space,
 * including "n/a ", so it can lead a label. Bytes at both ends of the listed range, and the other
 * bytes the table gives no kind, come out as kNone.
 */
#include <gtest/gtest.h>

#include "views/PvtCorrectionKind.h"

namespace {

TEST(PvtCorrectionKindTest, PackedModeByteGivesTheKindAndItsPrefix) {
    struct Case {
        uint8_t packed;
        PvtCorrectionKind::Kind kind;
        const char* text;
    };
    const Case cases[] = {
        {0x10, PvtCorrectionKind::kSbas, "SBAS "},     {0x11, PvtCorrectionKind::kSbas, "SBAS "},
        {0x15, PvtCorrectionKind::kSbas, "SBAS "},     {0x17, PvtCorrectionKind::kSbas, "SBAS "},
        {0x12, PvtCorrectionKind::kHelioray, "Helioray "}, {0x18, PvtCorrectionKind::kHelioray, "Helioray "},
        {0x13, PvtCorrectionKind::kRtcm, "RTCM "},     {0x14, PvtCorrectionKind::kRtcm, "RTCM "},
        {0x16, PvtCorrectionKind::kNone, "n/a "},      {0x19, PvtCorrectionKind::kNone, "n/a "},
        {0x1F, PvtCorrectionKind::kNone, "n/a "},      {0x22, PvtCorrectionKind::kHelioray, "Helioray "},
        {0x28, PvtCorrectionKind::kHelioray, "Helioray "}, {0x21, PvtCorrectionKind::kNone, "n/a "},
        {0x23, PvtCorrectionKind::kNone, "n/a "},      {0x30, PvtCorrectionKind::kRtk, "RTK "},
        {0x5A, PvtCorrectionKind::kRtk, "RTK "},       {0x7F, PvtCorrectionKind::kRtk, "RTK "},
        {0x00, PvtCorrectionKind::kNone, "n/a "},      {0x02, PvtCorrectionKind::kNone, "n/a "},
        {0x80, PvtCorrectionKind::kNone, "n/a "},      {0xF2, PvtCorrectionKind::kNone, "n/a "},
    };
    for (const Case& c : cases) {
        const PvtCorrectionKind::Kind kind = PvtCorrectionKind::FromPackedNavMode(c.packed);
        // The byte is printed in hex on failure, so the failing row can be found in the table.
        EXPECT_EQ(kind, c.kind) << std::hex << int(c.packed);
        EXPECT_STREQ(PvtCorrectionKind::Text(kind), c.text) << std::hex << int(c.packed);
    }
}

}  // namespace
