/*
 * Exercises the CZephPVT1B decoder on frames built by the support helpers. It covers the full
 * layout and the compact layouts, which the frame name and form byte select. Local helpers wrap a
 * payload in a "[PVT1B]" or "[PVT2B]" frame, patch payload bytes or the length field, and supply a
 * compact sample whose raw integers have known scaled readings. Tests decode into a fresh or
 * reused object and compare getters, so several also check what one object keeps between decodes:
 * a refused frame still renews the header but not the payload, and a slow frame falls back on that
 * same object's last course. Length tests pin the smallest length field of each layout and show
 * that decoding stops short of the trailer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "message/CZephPVT1B.h"
#include "tests/support/FrameMutation.h"
#include "tests/support/FrameWriter.h"
#include "tests/support/PvtPayload.h"

namespace {

// Wraps a payload in a "[PVT1B]" frame. The header list is week, time of week in ms, form byte and
// time quality; the full-form test reads the quality back as 5. The defaults give week 2200 and
// 345600000 ms.
std::string Pvt1(uint8_t form, const std::string& payload, uint16_t week = 2200, uint32_t towMs = 345600000) {
    return BuildFrame("[PVT1B]", {week, towMs, form, 5}, payload);
}

// Same as Pvt1 under the "[PVT2B]" name, with fixed week 2200 and time 1000 ms. For this name,
// form 1 selects the full layout, not the compact one.
std::string Pvt2(uint8_t form, const std::string& payload) {
    return BuildFrame("[PVT2B]", {2200, 1000, form, 5}, payload);
}

// Passes the whole string, so the length given to Decode is the frame size including its trailer;
// tests that need a shorter length call Decode directly.
bool PvtDecodeFrame(CZephPVT1B& message, const std::string& frame) {
    return message.Decode(frame.data(), int(frame.size()));
}

// The payload with bytes overwritten at a payload offset.
std::string Patched(std::string payload, size_t offset, const std::string& bytes) {
    // std::string::replace overwrites bytes.size() bytes in place, so the payload keeps its
    // length; an offset past the end throws std::out_of_range.
    return payload.replace(offset, bytes.size(), bytes);
}

// The frame with its length field (behind the seven name bytes) set to length.
std::string PvtWithLengthField(std::string frame, uint16_t length) {
    // Little-endian: the low byte goes to index 7 and the high byte to 8, so 59 becomes 0x3B then
    // 0x00. Payload and trailer are left alone, so the field can disagree with the bytes actually
    // present.
    frame[7] = char(length & 0xFF);
    frame[8] = char(length >> 8);
    return frame;
}

// Raw compact values whose scaled readings the tests compare against. Angles are in 1/2048
// arcsecond, so 2048 * 3600 units make one degree. The 24-bit fields hold two's complement in
// their low 24 bits and read in 1/1024 m or m/s, e.g. 0x000C00 = 3072 gives 3 m/s. DOPs and
// correction age are in tenths; set corrections are in mm, so -12 reads -0.012.
PvtCompactValues PvtSampleCompact() {
    PvtCompactValues v;
    v.navSts = 0x37;                   // valid, tides, 3-D, datum 3
    v.latitude = 2048 * 3600 * 45;     // 45 degrees
    v.longitude = -2048 * 3600 * 120;  // -120 degrees
    v.htMm = -12345;                   // -12.345 m
    v.geoidSeparation = 0xFF8600;      // -31232 / 1024 = -30.5 m
    v.latDev = 1536;                   // 1.5 m
    v.lonDev = 256;                    // 0.25 m
    v.htDev = 3072;                    // 3 m
    v.nDop = 3;
    v.eDop = 4;
    v.uDop = 12;
    v.nVel = 0x000C00;  // 3 m/s
    v.eVel = 0xFFF000;  // -4 m/s
    v.uVel = 0x000200;  // 0.5 m/s
    v.numSatsTracked = 17;
    // The high nibble reads back as nav mode 5 and the low nibble as DGPS correction source 3.
    v.packedNavMode = 0x53;
    v.corrAge = 25;  // 2.5 s
    v.baseSiteId = 4660;
    v.fom = 7;
    v.navStatus = 1;
    v.nSetCorr = -12;
    v.eSetCorr = 34;
    v.uSetCorr = -1000;
    return v;
}

}  // namespace

// Form 0 of "[PVT1B]" selects the full layout: 91 payload bytes under a length field of 100. Week
// 2201 and time 123456789 are passed explicitly, so the checks show these header values reach the
// object rather than the defaults.
TEST(CZephPVT1B, FullFormReadsEveryField) {
    const PvtFullValues v = SamplePvtFullValues();
    CZephPVT1B m;
    ASSERT_TRUE(PvtDecodeFrame(m, Pvt1(0, PvtFullPayload(v), 2201, 123456789)));

    EXPECT_EQ(m.GetWeek(), 2201);
    EXPECT_EQ(m.GetTowMs(), 123456789u);
    EXPECT_EQ(m.GetForm(), 0);
    EXPECT_EQ(m.GetTimeQuality(), 5);
    EXPECT_EQ(m.GetLength(), 100);
    EXPECT_EQ(m.IsCompact(), 0);
    EXPECT_EQ(m.GetNavStatus(), 1);
    EXPECT_TRUE(m.IsNavValid());
    EXPECT_EQ(m.GetDatumIDNum(), 0x06);
    EXPECT_DOUBLE_EQ(m.GetLatitude(), v.lat);
    EXPECT_DOUBLE_EQ(m.GetLongitude(), v.lon);
    EXPECT_FLOAT_EQ(m.GetHeight(), 45.25f);
    EXPECT_FLOAT_EQ(m.GetGeoidSeparation(), -47.5f);
    EXPECT_FLOAT_EQ(m.GetLatDev(), 0.75f);
    EXPECT_FLOAT_EQ(m.GetLonDev(), 0.625f);
    EXPECT_FLOAT_EQ(m.GetHtDev(), 1.5f);
    EXPECT_FLOAT_EQ(m.GetNDop(), 0.8f);
    EXPECT_FLOAT_EQ(m.GetEDop(), 0.6f);
    EXPECT_FLOAT_EQ(m.GetUDop(), 1.4f);
    EXPECT_FLOAT_EQ(m.GetNVel(), -1.25f);
    EXPECT_FLOAT_EQ(m.GetEVel(), 2.5f);
    EXPECT_FLOAT_EQ(m.GetUVel(), 0.125f);
    // The full form carries its own counts; they are not recounted from the masks.
    EXPECT_EQ(m.GetGPSNumUsedPos(), 9);
    // 0x8000'0101 has only three bits set, yet the count above reads 9.
    EXPECT_EQ(m.GetGPSSatsUsedPos(), 0x8000'0101u);
    EXPECT_EQ(m.GetGPSNumUsedVel(), 8);
    EXPECT_EQ(m.GetGPSSatsUsedVel(), 0x0000'0F0Fu);
    EXPECT_EQ(m.GetNumSatsTracked(), 14);
    EXPECT_EQ(m.GetNavMode(), 4);
    EXPECT_EQ(m.GetDgpsCorrSource(), 2);
    EXPECT_FLOAT_EQ(m.GetCorrAge(), 3.7f);
    EXPECT_EQ(m.GetBaseSiteId(), 1023);
    EXPECT_FLOAT_EQ(m.GetNSetCorr(), 0.012f);
    EXPECT_FLOAT_EQ(m.GetESetCorr(), -0.007f);
    EXPECT_FLOAT_EQ(m.GetUSetCorr(), 0.25f);
    // The full form's datum byte 0x06 names "ITRF / GEOID99", the same text the compact form gives
    // for a NavSts high nibble of 6.
    EXPECT_EQ(m.GetDatumText(), "ITRF / GEOID99");
}

// Form 2 of "[PVT1B]" is compact with a trailing NavSts2 byte. Mask flag 0x01 puts the two GPS
// words on the wire, and their counts are bit counts: 0xFF gives 8 and 0x8000'0001 gives 2.
// NavSts2 0x11 sets both the Doppler bit 0x01 and the rapid recovery bit 0x10.
TEST(CZephPVT1B, CompactFormScalesEveryField) {
    PvtCompactValues v = PvtSampleCompact();
    v.maskFlags = 0x01;
    v.masks[0] = 0x0000'00FF;
    v.masks[1] = 0x8000'0001;
    v.navSts2 = 0x11;
    CZephPVT1B m;
    ASSERT_TRUE(PvtDecodeFrame(m, Pvt1(2, PvtCompactPayload(v))));

    EXPECT_EQ(m.IsCompact(), 1);
    EXPECT_EQ(m.GetNavSts(), 0x37);
    EXPECT_TRUE(m.IsNavValid());
    // NavSts 0x37 breaks down as bit 0x01 valid, 0x02 set corrections applied, 0x04 3-D, and high
    // nibble 3 as the datum.
    EXPECT_TRUE(m.IsSetCorrApplied());
    EXPECT_TRUE(m.Is3D());
    EXPECT_EQ(m.GetDatumIDNum(), 3);
    EXPECT_EQ(m.GetNavSts2(), 0x11);
    EXPECT_TRUE(m.IsDopplerUsed());
    EXPECT_TRUE(m.IsRapidRecoveryActive());
    EXPECT_DOUBLE_EQ(m.GetLatitude(), 45.0);
    EXPECT_DOUBLE_EQ(m.GetLongitude(), -120.0);
    EXPECT_FLOAT_EQ(m.GetHeight(), -12.345f);
    EXPECT_FLOAT_EQ(m.GetGeoidSeparation(), -30.5f);
    EXPECT_FLOAT_EQ(m.GetLatDev(), 1.5f);
    EXPECT_FLOAT_EQ(m.GetLonDev(), 0.25f);
    EXPECT_FLOAT_EQ(m.GetHtDev(), 3.0f);
    EXPECT_FLOAT_EQ(m.GetNDop(), 0.3f);
    EXPECT_FLOAT_EQ(m.GetEDop(), 0.4f);
    EXPECT_FLOAT_EQ(m.GetUDop(), 1.2f);
    EXPECT_FLOAT_EQ(m.GetNVel(), 3.0f);
    EXPECT_FLOAT_EQ(m.GetEVel(), -4.0f);
    EXPECT_FLOAT_EQ(m.GetUVel(), 0.5f);
    EXPECT_EQ(m.GetNumSatsTracked(), 17);
    EXPECT_EQ(m.GetPackedNavMode(), 0x53);
    EXPECT_EQ(m.GetNavMode(), 5);
    EXPECT_EQ(m.GetDgpsCorrSource(), 3);
    EXPECT_FLOAT_EQ(m.GetCorrAge(), 2.5f);
    EXPECT_EQ(m.GetBaseSiteId(), 4660);
    EXPECT_EQ(m.GetFom(), 7);
    EXPECT_EQ(m.GetCompactNavStatus(), 1);
    // GetNavStatus mirrors the compact nav_status byte here, while validity above comes from
    // NavSts bit 0x01.
    EXPECT_EQ(m.GetNavStatus(), 1);
    EXPECT_FLOAT_EQ(m.GetNSetCorr(), -0.012f);
    EXPECT_FLOAT_EQ(m.GetESetCorr(), 0.034f);
    EXPECT_FLOAT_EQ(m.GetUSetCorr(), -1.0f);
    EXPECT_TRUE(m.HasGPSSatMasks());
    EXPECT_FALSE(m.HasGLNSatMasks());
    EXPECT_EQ(m.GetGPSSatsUsedPos(), 0x0000'00FFu);
    EXPECT_EQ(m.GetGPSNumUsedPos(), 8);
    EXPECT_EQ(m.GetGPSSatsUsedVel(), 0x8000'0001u);
    EXPECT_EQ(m.GetGPSNumUsedVel(), 2);
    EXPECT_EQ(m.GetDatumText(), "User Datum / No Geoid Model");
}

// Compact angles take an extension byte: its high nibble adds to latitude and its low nibble to
// longitude, each in steps of 1/32768 arcsecond, a sixteenth of the 1/2048 base unit. For 0x81,
// latitude -2048 * 3600 (-1 degree) plus 8 steps moves toward zero. Longitude 2048 units (one
// arcsecond) gains 1 step. The nibble is added whatever the sign of the angle.
TEST(CZephPVT1B, CompactAnglesAddTheExtensionNibbles) {
    struct Case {
        int32_t latitude, longitude;
        uint8_t extension;
        double lat, lon;
    };
    // One extension step in degrees: 1/32768 arcsecond divided by 3600.
    const double step = 1.0 / 32768.0 / 3600.0;
    const Case cases[] = {
        {2048 * 3600, 0, 0x00, 1.0, 0.0},
        {2048 * 3600, 0, 0xF0, 1.0 + 15 * step, 0.0},
        {0, 2048 * 3600, 0x0F, 0.0, 1.0 + 15 * step},
        {-2048 * 3600, -2048 * 1800, 0x00, -1.0, -0.5},
        {-2048 * 3600, 2048, 0x81, -1.0 + 8 * step, 1.0 / 3600.0 + step},
        {2048 * 3600 * 90, -2048 * 3600 * 180, 0x00, 90.0, -180.0},
    };
    for (const Case& c : cases) {
        PvtCompactValues v = PvtSampleCompact();
        v.latitude = c.latitude;
        v.longitude = c.longitude;
        v.extension = c.extension;
        CZephPVT1B m;
        ASSERT_TRUE(PvtDecodeFrame(m, Pvt1(1, PvtCompactPayload(v))));
        EXPECT_DOUBLE_EQ(m.GetLatitude(), c.lat) << c.latitude << " ext " << int(c.extension);
        EXPECT_DOUBLE_EQ(m.GetLongitude(), c.lon) << c.longitude << " ext " << int(c.extension);
    }
}

// Three wire bytes are read little-endian, sign-extended from bit 23 and divided by 1024.
// "\x00\x04\x00" is 0x000400 = 1024, giving 1.0; "\x00\x00\x80" is 0x800000 = -8388608, giving
// -8192.0. Each case is patched into all four fields in turn, so all four must decode it the same
// way.
TEST(CZephPVT1B, CompactTwentyFourBitFieldsAreSigned) {
    struct Case {
        const char* bytes;  // three bytes as on the wire
        float metres;
    };
    const Case cases[] = {
        {"\x00\xFC\xFF", -1.0f},        {"\x00\x04\x00", 1.0f},
        {"\xFF\xFF\xFF", -1.0f / 1024}, {"\xFF\xFF\x7F", 8388607.0f / 1024},
        {"\x00\x00\x80", -8192.0f},
    };
    // Payload offsets of geoid separation, north, east and up velocity.
    const size_t offsets[] = {14, 26, 29, 32};
    for (const Case& c : cases) {
        for (size_t offset : offsets) {
            const std::string payload =
                Patched(PvtCompactPayload(PvtSampleCompact()), offset, std::string(c.bytes, 3));
            CZephPVT1B m;
            ASSERT_TRUE(PvtDecodeFrame(m, Pvt1(1, payload)));
            const float got = offset == 14   ? m.GetGeoidSeparation()
                              : offset == 26 ? m.GetNVel()
                              : offset == 29 ? m.GetEVel()
                                             : m.GetUVel();
            EXPECT_FLOAT_EQ(got, c.metres) << "offset " << offset;
        }
    }
}

// Each group is two 32-bit words, starting at payload offset 50, behind the 50-byte base that ends
// with the flags byte. The flags are GPS 0x01, GLONASS 0x02 and SBAS 0x10. Compact counts are bit
// counts, e.g. 0xFFFF'FFFF gives 32 and 0x0007'0000 gives 3.
TEST(CZephPVT1B, CompactMaskGroupsFollowTheirFlagsInOrder) {
    // Masks and counts in the order GPS, GLONASS, SBAS, position then velocity; a group whose flag
    // is clear is not on the wire and reads as 0.
    struct Case {
        uint8_t flags;
        uint32_t masks[6];
        uint8_t counts[6];
    };
    const Case cases[] = {
        {0x00, {}, {}},
        {0x01, {0x0F, 0xFFFF'FFFF}, {4, 32}},
        {0x02, {0, 0, 0x00FF'0000, 0x1}, {0, 0, 8, 1}},
        // SBAS alone: the two words straight after offset 50 are the SBAS masks.
        {0x10, {0, 0, 0, 0, 0x0007'0000, 0x3}, {0, 0, 0, 0, 3, 2}},
        {0x13, {0x1, 0x3, 0x7, 0xF, 0x1F, 0x3F}, {1, 2, 3, 4, 5, 6}},
    };
    // Pointer-to-member tables indexed in the same order as Case::masks and Case::counts, so one
    // loop checks all six getters; the WAS getters hold the SBAS group.
    uint32_t (CZephPVT1B::*const maskGetters[])() const = {
        &CZephPVT1B::GetGPSSatsUsedPos, &CZephPVT1B::GetGPSSatsUsedVel, &CZephPVT1B::GetGLNSatsUsedPos,
        &CZephPVT1B::GetGLNSatsUsedVel, &CZephPVT1B::GetWASSatsUsedPos, &CZephPVT1B::GetWASSatsUsedVel};
    uint8_t (CZephPVT1B::*const countGetters[])()
        const = {&CZephPVT1B::GetGPSNumUsedPos, &CZephPVT1B::GetGPSNumUsedVel, &CZephPVT1B::GetGLNNumUsedPos,
                 &CZephPVT1B::GetGLNNumUsedVel, &CZephPVT1B::GetWASNumUsedPos, &CZephPVT1B::GetWASNumUsedVel};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.flags));
        PvtCompactValues v = PvtSampleCompact();
        v.maskFlags = c.flags;
        std::copy(std::begin(c.masks), std::end(c.masks), v.masks);
        // Form 2 with navSts2 0x01 lets the Doppler check below show that NavSts2 is found past a
        // varying number of mask bytes: 0, 8, 8, 8 or 24 in these cases.
        v.navSts2 = 0x01;
        CZephPVT1B m;
        ASSERT_TRUE(PvtDecodeFrame(m, Pvt1(2, PvtCompactPayload(v))));
        EXPECT_EQ(m.HasGPSSatMasks(), (c.flags & 0x01) != 0);
        EXPECT_EQ(m.HasGLNSatMasks(), (c.flags & 0x02) != 0);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ((m.*maskGetters[i])(), c.masks[i]) << "mask " << i;
            EXPECT_EQ((m.*countGetters[i])(), c.counts[i]) << "count " << i;
        }
        // NavSts2 is read behind whatever mask words are present.
        EXPECT_TRUE(m.IsDopplerUsed());
    }
}

// "[PVT1B]" form 0 is full, 1 compact and 2 compact with NavSts2. "[PVT2B]" forms 0 and 1 are full
// and 2 is compact with NavSts2. Other forms and names, lower case included, are refused, and a
// refused decode on a fresh object leaves IsCompact at 0.
TEST(CZephPVT1B, NameAndFormChooseTheLayout) {
    const std::string full = PvtFullPayload(SamplePvtFullValues());
    PvtCompactValues withNavSts2 = PvtSampleCompact();
    withNavSts2.navSts2 = 0x10;
    const std::string compact = PvtCompactPayload(PvtSampleCompact());
    const std::string compact2 = PvtCompactPayload(withNavSts2);
    struct Case {
        const char* name;
        uint8_t form;
        // A reference member that binds to the payload strings above, which outlive the cases
        // array.
        const std::string& payload;
        bool decoded;
        uint8_t compact;
    };
    const Case cases[] = {
        {"[PVT1B]", 0, full, true, 0},
        {"[PVT1B]", 1, compact, true, 1},
        {"[PVT1B]", 2, compact2, true, 1},
        {"[PVT1B]", 3, full, false, 0},
        {"[PVT1B]", 15, compact2, false, 0},
        {"[PVT2B]", 0, full, true, 0},
        {"[PVT2B]", 1, full, true, 0},
        {"[PVT2B]", 1, compact, false, 0},  // form 1 of "[PVT2B]" is the full form: too short
        {"[PVT2B]", 2, compact2, true, 1},
        {"[PVT2B]", 3, full, false, 0},
        {"[PVT3B]", 0, full, false, 0},
        {"[pvt1b]", 0, full, false, 0},
    };
    for (const Case& c : cases) {
        CZephPVT1B m;
        EXPECT_EQ(PvtDecodeFrame(m, BuildFrame(c.name, {2200, 1000, c.form, 0}, c.payload)), c.decoded)
            << c.name << " form " << int(c.form);
        EXPECT_EQ(m.IsCompact(), c.compact) << c.name << " form " << int(c.form);
        // The form byte reads back even for the refused forms 3 and 15, because the header is kept
        // when a frame is refused.
        EXPECT_EQ(m.GetForm(), c.form);
        if (c.decoded) {
            // Latitude shows which layout was actually read: 45.0 for the compact sample, the full
            // sample's latitude otherwise.
            EXPECT_DOUBLE_EQ(m.GetLatitude(), c.compact ? 45.0 : SamplePvtFullValues().lat);
        }
    }
}

// The smallest length field of each layout: full is 100 (91 payload bytes); compact is 59 (50
// bytes up to and including the mask flags), one more with NavSts2, and 8 more per flagged group.
// All groups plus NavSts2 give 59 + 3 * 8 + 1 = 84. A longer L, as in the 120 case, is accepted.
TEST(CZephPVT1B, LengthBoundariesOfEachForm) {
    PvtCompactValues gps = PvtSampleCompact();
    gps.maskFlags = 0x01;
    PvtCompactValues all = PvtSampleCompact();
    all.maskFlags = 0x13;
    all.navSts2 = 0;
    PvtCompactValues plain2 = PvtSampleCompact();
    plain2.navSts2 = 0;
    struct Case {
        const char* what;
        std::string frame;
        bool decoded;
    };
    // The payload cut to L - 9 bytes.
    auto cut = [](const std::string& payload, size_t length) { return payload.substr(0, length - 9); };
    const std::string fullPayload = PvtFullPayload(SamplePvtFullValues());
    const Case cases[] = {
        {"full L=99", Pvt1(0, cut(fullPayload, 99)), false},
        {"full L=100", Pvt1(0, cut(fullPayload, 100)), true},
        {"full L=120", Pvt1(0, fullPayload + std::string(20, '\x55')), true},
        {"[PVT2B] full L=99", Pvt2(0, cut(fullPayload, 99)), false},
        {"[PVT2B] full L=100", Pvt2(1, fullPayload), true},
        {"compact L=58", Pvt1(1, cut(PvtCompactPayload(PvtSampleCompact()), 58)), false},
        {"compact L=59", Pvt1(1, PvtCompactPayload(PvtSampleCompact())), true},
        {"compact+NavSts2 L=59", Pvt1(2, cut(PvtCompactPayload(plain2), 59)), false},
        {"compact+NavSts2 L=60", Pvt1(2, PvtCompactPayload(plain2)), true},
        {"GPS masks L=66", Pvt1(1, cut(PvtCompactPayload(gps), 66)), false},
        {"GPS masks L=67", Pvt1(1, PvtCompactPayload(gps)), true},
        {"all masks+NavSts2 L=83", Pvt2(2, cut(PvtCompactPayload(all), 83)), false},
        {"all masks+NavSts2 L=84", Pvt2(2, PvtCompactPayload(all)), true},
        {"header only", Pvt1(0, ""), false},
    };
    for (const Case& c : cases) {
        CZephPVT1B m;
        EXPECT_EQ(PvtDecodeFrame(m, c.frame), c.decoded) << c.what;
    }
}

// The layout is checked against the length field, not against the bytes handed in. Here the GPS
// words are present in the buffer, but L = 59 ends at the flags byte, so the 8 bytes the flags
// announce fall beyond L and the frame is refused.
TEST(CZephPVT1B, ReadsNothingBeyondTheLengthField) {
    // Mask flags announce GPS words, but L ends at the flags byte; the words sit behind it.
    PvtCompactValues v = PvtSampleCompact();
    v.maskFlags = 0x01;
    v.masks[0] = 0x1234'5678;
    std::string frame = PvtWithLengthField(Pvt1(1, PvtCompactPayload(v)), 59);
    CZephPVT1B m;
    EXPECT_FALSE(PvtDecodeFrame(m, frame));
    // A failed decode on a fresh object leaves the compact flag at its initial 0.
    EXPECT_EQ(m.IsCompact(), 0);

    // A full frame whose length field is one short of the 91 payload bytes present.
    EXPECT_FALSE(PvtDecodeFrame(m, PvtWithLengthField(Pvt1(0, PvtFullPayload(SamplePvtFullValues())), 99)));

    // A length field promising more than the bytes given.
    const std::string full = Pvt1(0, PvtFullPayload(SamplePvtFullValues()));
    // Decode needs the 7 name bytes plus L bytes: with L = 100 that is 107 = 7 + 9 + 91. One byte
    // fewer is refused even though the length field itself is intact.
    EXPECT_FALSE(m.Decode(full.data(), 7 + 9 + 90));
    EXPECT_TRUE(m.Decode(full.data(), 7 + 9 + 91));
}

// After a good compact decode, refused frames still overwrite the header: the week steps to 2301,
// then 2302. Every payload field keeps the first frame's value, so the GLONASS-only masks from
// flag 0x02 survive both refusals.
TEST(CZephPVT1B, RefusedFrameKeepsThePayloadOfTheLastDecode) {
    PvtCompactValues v = PvtSampleCompact();
    v.maskFlags = 0x02;
    v.masks[2] = 0xF0;
    v.masks[3] = 0x0F;
    v.navSts2 = 0x01;
    CZephPVT1B m;
    ASSERT_TRUE(PvtDecodeFrame(m, Pvt1(2, PvtCompactPayload(v), 2200, 5000)));

    // An unknown form, then a compact frame cut inside its mask words: the header is new,
    // the payload is not, not even the fields read before the cut.
    PvtCompactValues other = PvtSampleCompact();
    other.latitude = 2048 * 3600 * 10;
    other.nVel = 0x000400;
    other.maskFlags = 0x13;
    // 60 bytes are the 50-byte base plus 10 of the 24 mask bytes that flags 0x13 announce.
    // Latitude and velocity lie inside the cut, yet they still stay at 45 degrees and 3 m/s.
    const std::string cutInMasks = PvtCompactPayload(other).substr(0, 60);
    const std::string refused[] = {Pvt1(3, PvtCompactPayload(other), 2301, 6000),
                                   Pvt1(1, cutInMasks, 2302, 7000)};
    uint16_t week = 2301;
    for (const std::string& frame : refused) {
        EXPECT_FALSE(PvtDecodeFrame(m, frame));
        EXPECT_EQ(m.GetWeek(), week++);
        EXPECT_EQ(m.IsCompact(), 1);
        EXPECT_DOUBLE_EQ(m.GetLatitude(), 45.0);
        EXPECT_FLOAT_EQ(m.GetNVel(), 3.0f);
        EXPECT_TRUE(m.HasGLNSatMasks());
        EXPECT_FALSE(m.HasGPSSatMasks());
        EXPECT_EQ(m.GetGLNSatsUsedPos(), 0xF0u);
        // masks[3] = 0x0F has four bits set, giving the GLONASS velocity count.
        EXPECT_EQ(m.GetGLNNumUsedVel(), 4);
        EXPECT_EQ(m.GetNavSts2(), 0x01);
    }
}

// A full decode after a compact one clears every field that only the compact form carries, so
// NavSts, NavSts2, the mask flags and the masks do not carry over. Validity now follows the full
// nav status byte, where 2 means not valid.
TEST(CZephPVT1B, FullFrameAfterCompactUsesTheFullColumns) {
    PvtCompactValues v = PvtSampleCompact();
    v.maskFlags = 0x13;
    v.masks[2] = 0xFF;
    v.navSts2 = 0x11;
    CZephPVT1B m;
    ASSERT_TRUE(PvtDecodeFrame(m, Pvt1(2, PvtCompactPayload(v))));
    ASSERT_EQ(m.IsCompact(), 1);

    PvtFullValues f = SamplePvtFullValues();
    f.navStatus = 2;
    ASSERT_TRUE(PvtDecodeFrame(m, Pvt2(1, PvtFullPayload(f))));
    EXPECT_EQ(m.IsCompact(), 0);
    EXPECT_DOUBLE_EQ(m.GetLatitude(), f.lat);
    EXPECT_FLOAT_EQ(m.GetNVel(), -1.25f);
    EXPECT_EQ(m.GetNavStatus(), 2);
    EXPECT_FALSE(m.IsNavValid());
    EXPECT_EQ(m.GetNavMode(), 4);
    EXPECT_EQ(m.GetGPSNumUsedPos(), 9);
    // What only the compact form carries reads as absent.
    EXPECT_FALSE(m.IsSetCorrApplied());
    EXPECT_FALSE(m.Is3D());
    EXPECT_FALSE(m.IsDopplerUsed());
    EXPECT_FALSE(m.IsRapidRecoveryActive());
    EXPECT_EQ(m.GetNavSts(), 0);
    EXPECT_EQ(m.GetNavSts2(), 0);
    EXPECT_EQ(m.GetFom(), 0);
    EXPECT_EQ(m.GetPackedNavMode(), 0);
    EXPECT_EQ(m.GetCompactNavStatus(), 0);
    EXPECT_FALSE(m.HasGPSSatMasks());
    EXPECT_FALSE(m.HasGLNSatMasks());
    EXPECT_EQ(m.GetGLNSatsUsedPos(), 0u);
    EXPECT_EQ(m.GetGLNNumUsedPos(), 0);
}

// The compact payload ends with NavSts2 0x11, but it counts only under form 2. With 0x10 under
// "[PVT2B]" form 2, only the rapid recovery bit is set.
TEST(CZephPVT1B, NavSts2OnlyFromForm2) {
    PvtCompactValues v = PvtSampleCompact();
    v.navSts2 = 0x11;
    CZephPVT1B m;
    ASSERT_TRUE(PvtDecodeFrame(m, Pvt1(2, PvtCompactPayload(v))));
    EXPECT_TRUE(m.IsDopplerUsed());
    EXPECT_TRUE(m.IsRapidRecoveryActive());

    // Form 1 carries no NavSts2; a trailing byte is not read as one.
    ASSERT_TRUE(PvtDecodeFrame(m, Pvt1(1, PvtCompactPayload(v))));
    EXPECT_EQ(m.GetNavSts2(), 0);
    EXPECT_FALSE(m.IsDopplerUsed());
    EXPECT_FALSE(m.IsRapidRecoveryActive());

    v.navSts2 = 0x10;
    ASSERT_TRUE(PvtDecodeFrame(m, Pvt2(2, PvtCompactPayload(v))));
    EXPECT_FALSE(m.IsDopplerUsed());
    EXPECT_TRUE(m.IsRapidRecoveryActive());
}

// Compact validity, set corrections and 3-D come only from NavSts bits 0x01, 0x02 and 0x04, and
// the datum from its high nibble; bit 0x08 sets none of them. In the full form, validity means nav
// status equals 1, so 0, 2 and 9 read invalid, and the compact-only flags read false.
TEST(CZephPVT1B, StatusBitsOfEachForm) {
    struct Case {
        uint8_t navSts;
        bool valid, tides, threeD;
        uint8_t datum;
    };
    const Case compactCases[] = {{0x00, false, false, false, 0}, {0x01, true, false, false, 0},
                                 {0x02, false, true, false, 0},  {0x04, false, false, true, 0},
                                 {0x08, false, false, false, 0}, {0xF0, false, false, false, 15}};
    for (const Case& c : compactCases) {
        PvtCompactValues v = PvtSampleCompact();
        v.navSts = c.navSts;
        v.navStatus = 7;  // the compact nav_status byte does not decide validity
        CZephPVT1B m;
        ASSERT_TRUE(PvtDecodeFrame(m, Pvt1(1, PvtCompactPayload(v))));
        EXPECT_EQ(m.IsNavValid(), c.valid) << int(c.navSts);
        EXPECT_EQ(m.IsSetCorrApplied(), c.tides) << int(c.navSts);
        EXPECT_EQ(m.Is3D(), c.threeD) << int(c.navSts);
        EXPECT_EQ(m.GetDatumIDNum(), c.datum) << int(c.navSts);
        EXPECT_EQ(m.GetNavStatus(), 7);
    }
    for (uint8_t status : {0, 1, 2, 9}) {
        PvtFullValues f = SamplePvtFullValues();
        f.navStatus = status;
        CZephPVT1B m;
        ASSERT_TRUE(PvtDecodeFrame(m, Pvt1(0, PvtFullPayload(f))));
        EXPECT_EQ(m.IsNavValid(), status == 1) << int(status);
        EXPECT_FALSE(m.IsSetCorrApplied());
        EXPECT_FALSE(m.Is3D());
    }
}

// Both forms map the same datum number to text: the full form from its datum byte, the compact
// form from the NavSts high nibble. The OR with 0x01 only sets the valid bit.
TEST(CZephPVT1B, DatumTextFromEitherForm) {
    struct Case {
        uint8_t datum;
        const char* text;
    };
    const Case cases[] = {{0x00, "WGS 84 / No Geoid Model"}, {0x06, "ITRF / GEOID99"},
                          {0x09, "User Datum - GGM02"},      {0x03, "User Datum / No Geoid Model"},
                          {0x0C, "WGS 84 / GEOID99"},        {0x0A, "ITRF - GGM02"}};
    for (const Case& c : cases) {
        PvtFullValues f = SamplePvtFullValues();
        f.datumIdNum = c.datum;
        CZephPVT1B full;
        ASSERT_TRUE(PvtDecodeFrame(full, Pvt1(0, PvtFullPayload(f))));
        EXPECT_EQ(full.GetDatumText(), c.text);

        PvtCompactValues v = PvtSampleCompact();
        v.navSts = uint8_t(c.datum << 4 | 0x01);
        CZephPVT1B compact;
        ASSERT_TRUE(PvtDecodeFrame(compact, Pvt1(1, PvtCompactPayload(v))));
        EXPECT_EQ(compact.GetDatumText(), c.text);
    }
}

// Compact DOPs are tenths: 3, 4 and 12 give 0.3, 0.4 and 1.2. HDOP = sqrt(0.3² + 0.4²) = 0.5 and
// PDOP = sqrt(0.09 + 0.16 + 1.44) = 1.3, with VDOP the up component. The full values 3, 4 and -12
// give 5 and 13; squaring hides the sign there, but VDOP keeps -12.
TEST(CZephPVT1B, DopsCombineTheComponents) {
    CZephPVT1B m;
    ASSERT_TRUE(PvtDecodeFrame(m, Pvt1(1, PvtCompactPayload(PvtSampleCompact()))));  // 0.3, 0.4, 1.2
    EXPECT_FLOAT_EQ(m.GetHDop(), 0.5f);
    EXPECT_FLOAT_EQ(m.GetPDop(), 1.3f);
    EXPECT_FLOAT_EQ(m.GetVDop(), 1.2f);

    PvtFullValues f = SamplePvtFullValues();
    f.nDop = 3;
    f.eDop = 4;
    f.uDop = -12;
    ASSERT_TRUE(PvtDecodeFrame(m, Pvt1(0, PvtFullPayload(f))));
    EXPECT_FLOAT_EQ(m.GetHDop(), 5.0f);
    EXPECT_FLOAT_EQ(m.GetPDop(), 13.0f);
    EXPECT_FLOAT_EQ(m.GetVDop(), -12.0f);  // the full form's up DOP as sent
}

// Speed is sqrt(north² + east²): 3 and 4 give 5 even with up at 100 m/s. The compact 3 and -4 also
// give 5 with up at the largest positive 24-bit value.
TEST(CZephPVT1B, SpeedIgnoresTheVerticalVelocity) {
    PvtFullValues f = SamplePvtFullValues();
    f.nVel = 3;
    f.eVel = 4;
    f.uVel = 100;
    CZephPVT1B m;
    ASSERT_TRUE(PvtDecodeFrame(m, Pvt1(0, PvtFullPayload(f))));
    EXPECT_FLOAT_EQ(m.GetSpeed(), 5.0f);

    PvtCompactValues v = PvtSampleCompact();  // north 3, east -4
    v.uVel = 0x7FFFFF;
    ASSERT_TRUE(PvtDecodeFrame(m, Pvt1(1, PvtCompactPayload(v))));
    EXPECT_FLOAT_EQ(m.GetSpeed(), 5.0f);
}

// Heading is atan2(east, north) in degrees, within -180..180: north 1 gives 0, east -1 gives -90,
// and north -3 with east 3 gives 135. The 0.01 m/s cases still produce a fresh course on a new
// object.
TEST(CZephPVT1B, HeadingFromNorthAndEastVelocity) {
    struct Case {
        float north, east, heading;
    };
    const Case cases[] = {{1, 0, 0},      {-1, 0, 180},  {0, -1, -90},     {0, 1, 90},  {1, 1, 45},
                          {-1, -1, -135}, {0.01f, 0, 0}, {0, -0.01f, -90}, {-3, 3, 135}};
    for (const Case& c : cases) {
        PvtFullValues f = SamplePvtFullValues();
        f.nVel = c.north;
        f.eVel = c.east;
        CZephPVT1B m;
        ASSERT_TRUE(PvtDecodeFrame(m, Pvt1(0, PvtFullPayload(f))));
        EXPECT_NEAR(m.GetHeading(), c.heading, 1e-4) << c.north << ", " << c.east;
    }
}

// Below a small velocity the object's previous course is kept, and a new object starts at 0. Each
// object holds its own course, so two objects decoding in turn do not affect each other.
TEST(CZephPVT1B, SlowMovementKeepsTheCourseOfTheSameObject) {
    auto full = [](float north, float east) {
        PvtFullValues f = SamplePvtFullValues();
        f.nVel = north;
        f.eVel = east;
        return Pvt1(0, PvtFullPayload(f));
    };
    CZephPVT1B stream;
    CZephPVT1B other;
    ASSERT_TRUE(PvtDecodeFrame(stream, full(0.005f, 0.005f)));
    EXPECT_FLOAT_EQ(stream.GetHeading(), 0.0f);  // no course yet

    ASSERT_TRUE(PvtDecodeFrame(stream, full(-1, 0)));
    EXPECT_FLOAT_EQ(stream.GetHeading(), 180.0f);
    ASSERT_TRUE(PvtDecodeFrame(stream, full(0.005f, 0.005f)));
    EXPECT_FLOAT_EQ(stream.GetHeading(), 180.0f);

    // Another stream's course does not reach this one, nor this one's the other.
    ASSERT_TRUE(PvtDecodeFrame(other, full(0, -1)));
    EXPECT_FLOAT_EQ(other.GetHeading(), -90.0f);
    EXPECT_FLOAT_EQ(stream.GetHeading(), 180.0f);
    ASSERT_TRUE(PvtDecodeFrame(other, full(0, 0)));
    EXPECT_FLOAT_EQ(other.GetHeading(), -90.0f);

    // Compact velocities of 10/1024 m/s are below the threshold, 11/1024 are not.
    CZephPVT1B compact;
    PvtCompactValues v = PvtSampleCompact();
    v.nVel = 0xFFFFF6;  // -10
    v.eVel = 11;
    ASSERT_TRUE(PvtDecodeFrame(compact, Pvt1(1, PvtCompactPayload(v))));
    // Both frames go to the same object. North -10/1024 with east 11/1024 gives atan2(11, -10),
    // about 132.3 degrees. With east cut to 10/1024, the object keeps 132.3 rather than computing
    // 135, although the combined speed of about 0.0138 m/s is above the 0.01 m/s that still yields
    // a course on a fresh object.
    const float expected = float(std::atan2(11.0, -10.0) * 180.0 / std::numbers::pi);
    EXPECT_NEAR(compact.GetHeading(), expected, 1e-4);
    v.eVel = 10;
    ASSERT_TRUE(PvtDecodeFrame(compact, Pvt1(1, PvtCompactPayload(v))));
    EXPECT_NEAR(compact.GetHeading(), expected, 1e-4);
}

// Each thread writes only its own stray slot, where -1 marks a failed decode and any other value
// counts wrong courses. The joins come before the slots are read.
TEST(CZephPVT1B, StreamsOnOtherThreadsKeepTheirOwnCourse) {
    // Each thread alternates a moving and a still frame on its own object; a still frame must
    // always give that thread's course, whatever the others compute meanwhile.
    const float courses[] = {30.0f, 60.0f, -120.0f, 150.0f};
    std::vector<std::thread> threads;
    std::vector<int> stray(std::size(courses), 0);
    for (size_t t = 0; t < std::size(courses); ++t) {
        threads.emplace_back([&, t] {
            const double radians = courses[t] * std::numbers::pi / 180.0;
            PvtFullValues f = SamplePvtFullValues();
            f.nVel = float(std::cos(radians));
            f.eVel = float(std::sin(radians));
            PvtFullValues s = SamplePvtFullValues();
            s.nVel = 0;
            s.eVel = 0;
            const std::string movingFrame = Pvt1(0, PvtFullPayload(f));
            const std::string stillFrame = Pvt1(0, PvtFullPayload(s));
            CZephPVT1B stream;
            for (int i = 0; i < 500; ++i) {
                if (!PvtDecodeFrame(stream, movingFrame)) {
                    stray[t] = -1;
                    return;
                }
                // Reads the moving frame's heading before the still frame arrives, the same call
                // order as the single-object test.
                stream.GetHeading();
                if (!PvtDecodeFrame(stream, stillFrame)) {
                    stray[t] = -1;
                    return;
                }
                // The moving frame's velocity is the cosine and sine of the thread's course, so
                // atan2 recovers that course to within the 1e-3 degree tolerance.
                if (std::fabs(stream.GetHeading() - courses[t]) > 1e-3f) ++stray[t];
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int count : stray) EXPECT_EQ(count, 0);
}

// Null data and a negative length are refused. A fresh object's datum number is 0, which reads as
// "WGS 84 / No Geoid Model".
TEST(CZephPVT1B, MissingOrNegativeInputIsRefused) {
    CZephPVT1B m;
    EXPECT_FALSE(m.Decode(nullptr, 0));
    EXPECT_FALSE(m.Decode(nullptr, 100));
    const std::string frame = Pvt1(0, PvtFullPayload(SamplePvtFullValues()));
    EXPECT_FALSE(m.Decode(frame.data(), -1));
    EXPECT_EQ(m.IsCompact(), 0);
    EXPECT_EQ(m.GetDatumText(), "WGS 84 / No Geoid Model");
}

// ForEachDamagedFrame hands each fixture over in damaged forms, and each goes to a fresh object so
// no earlier decode carries over. Only lengths shorter than the fixture are counted, and the test
// expects as many of them as the fixture has bytes. A truncated frame decodes exactly when it
// still holds the name plus L bytes.
TEST(CZephPVT1B, DamagedFramesNeverReadOutOfBounds) {
    PvtCompactValues gps = PvtSampleCompact();
    gps.maskFlags = 0x01;
    gps.masks[0] = 0xFFFF'FFFF;
    PvtCompactValues all = PvtSampleCompact();
    all.maskFlags = 0x13;
    all.navSts2 = 0x11;
    const std::string fixtures[] = {
        Pvt1(0, PvtFullPayload(SamplePvtFullValues())),
        Pvt2(1, PvtFullPayload(SamplePvtFullValues())),
        Pvt1(1, PvtCompactPayload(PvtSampleCompact())),
        Pvt1(1, PvtCompactPayload(gps)),
        Pvt1(2, PvtCompactPayload(all)),
        Pvt2(2, PvtCompactPayload(all)),
    };
    for (const std::string& fixture : fixtures) {
        // Everything but the trailer ('*', CRC digits, CR LF) is needed to decode.
        const int needed = int(fixture.size()) - 7;
        int truncations = 0;
        ForEachDamagedFrame(fixture, [&](const char* data, int length) {
            CZephPVT1B m;
            const bool decoded = m.Decode(data, length);
            if (length < int(fixture.size())) {
                ++truncations;
                EXPECT_EQ(decoded, length >= needed) << "truncated to " << length;
            }
        });
        EXPECT_EQ(truncations, int(fixture.size()));
    }
}
