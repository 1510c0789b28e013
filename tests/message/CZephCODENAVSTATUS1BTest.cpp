/*
 * Checks how CZephCODENAVSTATUS1B decodes a navigation status frame in two layouts: a compact one
 * when the frame header's form is 1, and a full one for any other form. Helpers build payloads
 * field by field with PayloadBuilder, wrap them with BuildFrame under a fixed header and pass the
 * bytes to Decode. The tests then read the header, position, satellite-use masks and per-satellite
 * records back through the getters. Further cases cut, overrun or damage frames to pin down which
 * length checks refuse a frame and what state a refused decode leaves behind.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "message/CZephCODENAVSTATUS1B.h"
#include "tests/support/FrameMutation.h"
#include "tests/support/FrameWriter.h"

namespace {

// Frame name given to BuildFrame. Its character count, without the terminating null, is the prefix
// that comes before the 9 header bytes when a test sizes a buffer by hand.
constexpr char kCodeNavName[] = "[CODENAVSTATUS1B]";

// One satellite record's wire values; 16-bit signed fields as their raw bits.
struct SatValues {
    uint8_t first = 0;  // compact: type << 5 | PRN; full: PRN
    uint32_t status = 0;
    uint16_t azimuth = 0;  // compact: one byte of 2-degree units
    uint16_t elevation = 0;
    uint32_t measUncertainty = 0;
    int16_t prefit = 0, postfit = 0;
    uint16_t smoothCount = 0;
    int16_t smoothCorr = 0, iono = 0, dgpsCorr = 0;
    uint16_t dgpsAge = 0;
};

// Writes one record: 25 bytes in the compact layout, where azimuth and elevation shrink to one
// byte each, and 27 bytes in the full layout. The signed fields go out as their 16-bit
// two's-complement bits.
void AppendSat(PayloadBuilder& b, const SatValues& s, bool compact) {
    b.U8(s.first).U32(s.status);
    if (compact) {
        b.U8(s.azimuth).U8(s.elevation);
    } else {
        b.U16(s.azimuth).U16(s.elevation);
    }
    b.U32(s.measUncertainty).U16(uint16_t(s.prefit)).U16(uint16_t(s.postfit)).U16(s.smoothCount);
    b.U16(uint16_t(s.smoothCorr)).U16(uint16_t(s.iono)).U16(uint16_t(s.dgpsCorr)).U16(s.dgpsAge);
}

// Compact header values in their wire units: latitude and longitude in 1/2048 arcsecond and height
// in millimetres. The extension byte carries a finer latitude step in its high nibble and a finer
// longitude step in its low nibble.
struct CompactValues {
    uint8_t status = 0, dgpsMode = 0;
    int32_t latitude = 0, longitude = 0;
    uint8_t extension = 0;
    int32_t heightMm = 0;
    uint32_t gpsUsed = 0, glnUsed = 0, wasUsed = 0, gpsCorr = 0, glnCorr = 0, wasCorr = 0;
    std::vector<SatValues> sats;
    int countOverride = -1;  // written in place of the number of records when not negative
};

// Lays out the 40-byte compact header (1+1+4+4+1+4 bytes, six 4-byte masks, then the count byte)
// followed by 25 bytes per record, so two records give 90 bytes.
std::string CompactPayload(const CompactValues& v) {
    PayloadBuilder b;
    b.U8(v.status).U8(v.dgpsMode).U32(uint32_t(v.latitude)).U32(uint32_t(v.longitude)).U8(v.extension);
    b.U32(uint32_t(v.heightMm)).U32(v.gpsUsed).U32(v.glnUsed).U32(v.wasUsed);
    b.U32(v.gpsCorr).U32(v.glnCorr).U32(v.wasCorr);
    // The count is written as one byte. A non-negative countOverride lets a test declare more
    // records than actually follow.
    b.U8(v.countOverride >= 0 ? uint32_t(v.countOverride) : uint32_t(v.sats.size()));
    for (const SatValues& s : v.sats) AppendSat(b, s, true);
    return b.Build();
}

// Full-layout values: position as doubles in the units the getters return, and only the GPS masks.
// The GLONASS and WAAS masks have no place here, and their getters read 0 after a full frame.
struct FullValues {
    uint8_t status = 0, dgpsMode = 0;
    double latitude = 0, longitude = 0, height = 0;
    uint32_t gpsUsed = 0, gpsCorr = 0;
    std::vector<SatValues> sats;
};

// Builds the 35-byte full header (two bytes, three 8-byte doubles, two masks and the count)
// followed by 27 bytes per record.
std::string CodeNavFullPayload(const FullValues& v) {
    PayloadBuilder b;
    b.U8(v.status).U8(v.dgpsMode).F64(v.latitude).F64(v.longitude).F64(v.height);
    b.U32(v.gpsUsed).U32(v.gpsCorr).U8(uint32_t(v.sats.size()));
    for (const SatValues& s : v.sats) AppendSat(b, s, false);
    return b.Build();
}

// The header's four values are the week, the time of week in milliseconds, the form that selects
// the layout, and the time quality.
std::string CodeNavFrame(uint8_t form, const std::string& payload) {
    return BuildFrame(kCodeNavName, {2210, 86400000, form, 3}, payload);
}

bool CodeNavDecodeFrame(CZephCODENAVSTATUS1B& m, const std::string& frame) {
    return m.Decode(frame.data(), int(frame.size()));
}

// Two records chosen to exercise the compact conversions: the first byte's type bits, 2-degree
// azimuth units, and extreme 16- and 32-bit values so that sign handling and scaling show. For
// example, dgpsCorr -32768 reads as -327.68 and dgpsAge 65535 as 6553.5.
CompactValues SampleCompact() {
    CompactValues v;
    v.status = 0x5A;
    v.dgpsMode = 2;
    // 2048 units per arcsecond times 3600 arcseconds per degree: 45 degrees is 331776000, well
    // inside an int32.
    v.latitude = 2048 * 3600 * 45;  // 45 degrees
    v.longitude = -2048 * 3600 * 7;
    v.extension = 0x3C;  // 3/32768" on the latitude, 12/32768" on the longitude
    // Millimetres; the getter returns -12.345 m.
    v.heightMm = -12345;
    v.gpsUsed = 0x8000'0001;
    v.glnUsed = 0x0000'00F0;
    v.wasUsed = 0x0004'0000;
    v.gpsCorr = 0x0000'0003;
    v.glnCorr = 0x0000'0010;
    v.wasCorr = 0x0000'0002;
    SatValues sbas;
    sbas.first = 0x65;  // type 3, PRN 5 + 120
    sbas.status = 0xDEAD'BEEF;
    sbas.azimuth = 90;  // 180 degrees
    sbas.elevation = 37;
    sbas.measUncertainty = 250;
    sbas.prefit = -150;
    sbas.postfit = 75;
    sbas.smoothCount = 300;
    sbas.smoothCorr = -1;
    sbas.iono = 1234;
    sbas.dgpsCorr = -32768;
    sbas.dgpsAge = 65535;
    SatValues gps;
    gps.first = 0x25;  // type 1, PRN 5
    gps.status = 1;
    gps.azimuth = 179;  // 358 degrees
    gps.elevation = 90;
    gps.measUncertainty = 4'294'967'295u;
    gps.prefit = 32767;
    gps.postfit = -1;
    gps.smoothCount = 65535;
    gps.smoothCorr = 5;
    gps.iono = -20;
    gps.dgpsCorr = 99;
    gps.dgpsAge = 7;
    v.sats = {sbas, gps};
    return v;
}

// One full-layout record with PRN 31 and type 0. The full layout sends azimuth in whole degrees,
// so 359 comes back unchanged.
FullValues SampleFull() {
    FullValues v;
    v.status = 0x11;
    v.dgpsMode = 4;
    v.latitude = -33.865143;
    v.longitude = 151.2099;
    v.height = 58.125;
    v.gpsUsed = 0x0F0F'0F0F;
    v.gpsCorr = 0x0000'0F0F;
    SatValues s;
    s.first = 31;
    s.status = 0x0102'0304;
    s.azimuth = 359;
    s.elevation = 12;
    s.measUncertainty = 1;
    s.prefit = -2;
    s.postfit = 3;
    s.smoothCount = 17;
    s.smoothCorr = 400;
    s.iono = -400;
    s.dgpsCorr = 250;
    s.dgpsAge = 123;
    v.sats = {s};
    return v;
}

}  // namespace

// A fresh object reports the frame name, the full layout and no records. It throws
// std::invalid_argument for any record index, even 0.
TEST(CZephCODENAVSTATUS1B, ConstructedEmpty) {
    CZephCODENAVSTATUS1B m;
    EXPECT_STREQ(m.GetFrameName(), "[CODENAVSTATUS1B]");
    EXPECT_EQ(m.IsCompact(), 0);
    EXPECT_EQ(m.GetNumSats(), 0);
    EXPECT_EQ(m.GetGPSUsed(), 0u);
    EXPECT_THROW(m.GetSatBlock(0), std::invalid_argument);
}

TEST(CZephCODENAVSTATUS1B, CompactFormReadsEveryField) {
    CZephCODENAVSTATUS1B m;
    const std::string frame = CodeNavFrame(1, CompactPayload(SampleCompact()));
    ASSERT_TRUE(CodeNavDecodeFrame(m, frame));

    // L counts the 9 header bytes plus the payload: 9 + 40 header bytes + 2 x 25 record bytes =
    // 99.
    EXPECT_EQ(m.GetLength(), 9 + 40 + 2 * 25);
    EXPECT_EQ(m.GetWeek(), 2210);
    EXPECT_EQ(m.GetTowMs(), 86400000u);
    EXPECT_EQ(m.GetTimeQuality(), 3);
    EXPECT_EQ(m.IsCompact(), 1);
    EXPECT_EQ(m.GetStatusByte(), 0x5A);
    EXPECT_EQ(m.GetDGPSMode(), 2);
    // The extension's high nibble adds 3/32768 arcsecond to the latitude and its low nibble adds
    // 12/32768 to the longitude. The addition is positive even though the longitude is negative.
    EXPECT_DOUBLE_EQ(m.GetLatitude(), 45.0 + 3.0 / 32768.0 / 3600.0);
    EXPECT_DOUBLE_EQ(m.GetLongitude(), -7.0 + 12.0 / 32768.0 / 3600.0);
    EXPECT_DOUBLE_EQ(m.GetHeight(), -12.345);
    EXPECT_EQ(m.GetGPSUsed(), 0x8000'0001u);
    EXPECT_EQ(m.GetGLNUsed(), 0x0000'00F0u);
    EXPECT_EQ(m.GetWASUsed(), 0x0004'0000u);
    EXPECT_EQ(m.GetGPSCorrSet(), 0x0000'0003u);
    EXPECT_EQ(m.GetGLNCorrSet(), 0x0000'0010u);
    EXPECT_EQ(m.GetWASCorrSet(), 0x0000'0002u);
    ASSERT_EQ(m.GetNumSats(), 2);

    const CCodeNavSatStatus& sbas = m.GetSatBlock(0);
    EXPECT_EQ(sbas.GetSatType(), 3);
    EXPECT_EQ(sbas.GetPRN(), 125);
    EXPECT_EQ(sbas.GetSatStatus(), 0xDEAD'BEEFu);
    EXPECT_EQ(sbas.GetAzimuth(), 180);
    EXPECT_EQ(sbas.GetElevation(), 37);
    // Record scales shown by these checks: uncertainty, residuals and corrections are in
    // hundredths (250 gives 2.5, 1234 gives 12.34), and the DGPS age is in tenths (65535 gives
    // 6553.5).
    EXPECT_FLOAT_EQ(sbas.GetMeasUncertainty(), 2.5f);
    EXPECT_FLOAT_EQ(sbas.GetPrefitResid(), -1.5f);
    EXPECT_FLOAT_EQ(sbas.GetPostfitResid(), 0.75f);
    EXPECT_EQ(sbas.GetSmoothCount(), 300);
    EXPECT_FLOAT_EQ(sbas.GetSmoothCorr(), -0.01f);
    EXPECT_FLOAT_EQ(sbas.GetIonoCorr(), 12.34f);
    EXPECT_FLOAT_EQ(sbas.GetDGPSCorr(), -327.68f);
    EXPECT_FLOAT_EQ(sbas.GetDGPSAge(), 6553.5f);

    const CCodeNavSatStatus& gps = m.GetSatBlock(1);
    EXPECT_EQ(gps.GetSatType(), 1);
    EXPECT_EQ(gps.GetPRN(), 5);
    EXPECT_EQ(gps.GetSatStatus(), 1u);
    EXPECT_EQ(gps.GetAzimuth(), 358);
    EXPECT_EQ(gps.GetElevation(), 90);
    // 4294967295 hundredths is the largest U32, so the uncertainty must be read unsigned. Prefit
    // 32767 and postfit -1 sit at the edges of the signed 16-bit range.
    EXPECT_FLOAT_EQ(gps.GetMeasUncertainty(), 42949672.95f);
    EXPECT_FLOAT_EQ(gps.GetPrefitResid(), 327.67f);
    EXPECT_FLOAT_EQ(gps.GetPostfitResid(), -0.01f);
    EXPECT_EQ(gps.GetSmoothCount(), 65535);
    EXPECT_FLOAT_EQ(gps.GetSmoothCorr(), 0.05f);
    EXPECT_FLOAT_EQ(gps.GetIonoCorr(), -0.2f);
    EXPECT_FLOAT_EQ(gps.GetDGPSCorr(), 0.99f);
    EXPECT_FLOAT_EQ(gps.GetDGPSAge(), 0.7f);
    EXPECT_THROW(m.GetSatBlock(2), std::invalid_argument);
}

// The type is the top three bits and the PRN the low five. In these rows only type 3 adds 120 to
// the PRN (0x60 gives 120, 0x7F gives 151), while type 7 from 0xFF keeps PRN 31.
TEST(CZephCODENAVSTATUS1B, CompactFirstByteGivesTypeAndPrn) {
    const struct {
        uint8_t first;
        uint8_t type;
        uint8_t prn;
    } cases[] = {
        {0x65, 3, 125}, {0x25, 1, 5},   {0x00, 0, 0}, {0x1F, 0, 31},
        {0x60, 3, 120}, {0x7F, 3, 151}, {0x41, 2, 1}, {0xFF, 7, 31},
    };
    for (const auto& c : cases) {
        CompactValues v;
        SatValues s;
        s.first = c.first;
        v.sats = {s};
        CZephCODENAVSTATUS1B m;
        ASSERT_TRUE(CodeNavDecodeFrame(m, CodeNavFrame(1, CompactPayload(v)))) << int(c.first);
        EXPECT_EQ(m.GetSatBlock(0).GetSatType(), c.type) << int(c.first);
        EXPECT_EQ(m.GetSatBlock(0).GetPRN(), c.prn) << int(c.first);
    }
}

TEST(CZephCODENAVSTATUS1B, FullFormReadsEveryField) {
    CZephCODENAVSTATUS1B m;
    ASSERT_TRUE(CodeNavDecodeFrame(m, CodeNavFrame(0, CodeNavFullPayload(SampleFull()))));

    // 9 header bytes + 35 full-header bytes + one 27-byte record = 71.
    EXPECT_EQ(m.GetLength(), 9 + 35 + 27);
    EXPECT_EQ(m.IsCompact(), 0);
    EXPECT_EQ(m.GetStatusByte(), 0x11);
    EXPECT_EQ(m.GetDGPSMode(), 4);
    EXPECT_DOUBLE_EQ(m.GetLatitude(), -33.865143);
    EXPECT_DOUBLE_EQ(m.GetLongitude(), 151.2099);
    EXPECT_DOUBLE_EQ(m.GetHeight(), 58.125);
    EXPECT_EQ(m.GetGPSUsed(), 0x0F0F'0F0Fu);
    EXPECT_EQ(m.GetGPSCorrSet(), 0x0000'0F0Fu);
    ASSERT_EQ(m.GetNumSats(), 1);
    const CCodeNavSatStatus& s = m.GetSatBlock(0);
    EXPECT_EQ(s.GetPRN(), 31);
    EXPECT_EQ(s.GetSatType(), 0);
    EXPECT_EQ(s.GetSatStatus(), 0x0102'0304u);
    EXPECT_EQ(s.GetAzimuth(), 359);
    EXPECT_EQ(s.GetElevation(), 12);
    EXPECT_FLOAT_EQ(s.GetMeasUncertainty(), 0.01f);
    EXPECT_FLOAT_EQ(s.GetPrefitResid(), -0.02f);
    EXPECT_FLOAT_EQ(s.GetPostfitResid(), 0.03f);
    EXPECT_EQ(s.GetSmoothCount(), 17);
    EXPECT_FLOAT_EQ(s.GetSmoothCorr(), 4.0f);
    EXPECT_FLOAT_EQ(s.GetIonoCorr(), -4.0f);
    EXPECT_FLOAT_EQ(s.GetDGPSCorr(), 2.5f);
    EXPECT_FLOAT_EQ(s.GetDGPSAge(), 12.3f);
}

// Decoding a full frame into an object that held a compact one must switch the layout. It must
// also zero the GLONASS and WAAS masks, which the full layout does not carry.
TEST(CZephCODENAVSTATUS1B, FullFrameAfterCompactUsesFullColumns) {
    CZephCODENAVSTATUS1B m;
    ASSERT_TRUE(CodeNavDecodeFrame(m, CodeNavFrame(1, CompactPayload(SampleCompact()))));
    ASSERT_EQ(m.IsCompact(), 1);

    // Any form other than 1 is the full layout.
    ASSERT_TRUE(CodeNavDecodeFrame(m, CodeNavFrame(5, CodeNavFullPayload(SampleFull()))));
    EXPECT_EQ(m.IsCompact(), 0);
    EXPECT_DOUBLE_EQ(m.GetLatitude(), -33.865143);
    EXPECT_DOUBLE_EQ(m.GetHeight(), 58.125);
    EXPECT_EQ(m.GetGPSUsed(), 0x0F0F'0F0Fu);
    EXPECT_EQ(m.GetGLNUsed(), 0u);
    EXPECT_EQ(m.GetGLNCorrSet(), 0u);
    EXPECT_EQ(m.GetWASUsed(), 0u);
    EXPECT_EQ(m.GetWASCorrSet(), 0u);
    ASSERT_EQ(m.GetNumSats(), 1);
    EXPECT_EQ(m.GetSatBlock(0).GetPRN(), 31);
    EXPECT_EQ(m.GetSatBlock(0).GetSatType(), 0);
    EXPECT_THROW(m.GetSatBlock(1), std::invalid_argument);
}

// Each case keeps a prefix of the payload, and BuildFrame sets L to match. Only the whole payload
// decodes, and a refused decode on a fresh object still stores L but no records.
TEST(CZephCODENAVSTATUS1B, LengthFieldMustCoverEveryRecord) {
    const std::string compact = CompactPayload(SampleCompact());  // 40 + 2 x 25 bytes
    FullValues two = SampleFull();
    two.sats.push_back(two.sats[0]);
    const std::string full = CodeNavFullPayload(two);  // 35 + 2 x 27 bytes
    const struct {
        uint8_t form;
        const std::string* payload;
        size_t keep;  // payload bytes put in the frame
        bool decoded;
    } cases[] = {
        {1, &compact, 90, true},   // L = 99
        {1, &compact, 89, false},  // L = 98
        {1, &compact, 65, false},  // one record
        {1, &compact, 40, false},  // header only
        {1, &compact, 39, false},  // short header
        {0, &full, 89, true},     {0, &full, 88, false}, {0, &full, 35, false}, {0, &full, 34, false},
    };
    for (const auto& c : cases) {
        CZephCODENAVSTATUS1B m;
        const std::string frame = CodeNavFrame(c.form, c.payload->substr(0, c.keep));
        EXPECT_EQ(CodeNavDecodeFrame(m, frame), c.decoded) << int(c.form) << " " << c.keep;
        EXPECT_EQ(m.GetLength(), 9 + c.keep);
        EXPECT_EQ(m.GetNumSats(), c.decoded ? 2 : 0);
    }
}

// With no records, the 40-byte header alone (L = 49) is accepted.
TEST(CZephCODENAVSTATUS1B, NoRecordsNeedsHeaderOnly) {
    CompactValues v = SampleCompact();
    v.sats.clear();
    CZephCODENAVSTATUS1B m;
    ASSERT_TRUE(CodeNavDecodeFrame(m, CodeNavFrame(1, CompactPayload(v))));
    EXPECT_EQ(m.GetLength(), 49);
    EXPECT_EQ(m.GetNumSats(), 0);
    EXPECT_THROW(m.GetSatBlock(0), std::invalid_argument);
}

TEST(CZephCODENAVSTATUS1B, LengthFieldBeyondBytesPresentIsRefused) {
    // The length field covers both records but the buffer ends inside the second one.
    const std::string frame = CodeNavFrame(1, CompactPayload(SampleCompact()));
    // The name has 17 characters. The buffer given stops 10 bytes into the second 25-byte record,
    // 15 bytes short of what L declares.
    const int nameLength = int(sizeof kCodeNavName - 1);
    CZephCODENAVSTATUS1B m;
    EXPECT_FALSE(m.Decode(frame.data(), nameLength + 9 + 40 + 25 + 10));
    // L is still read from the header even though the buffer cannot hold that many bytes.
    EXPECT_EQ(m.GetLength(), 99);
    EXPECT_EQ(m.GetNumSats(), 0);
}

// The object first holds the full sample. The compact frame then declares three records but
// carries only two, so it must be refused.
TEST(CZephCODENAVSTATUS1B, CountBeyondPayloadKeepsPreviousContents) {
    CZephCODENAVSTATUS1B m;
    ASSERT_TRUE(CodeNavDecodeFrame(m, CodeNavFrame(0, CodeNavFullPayload(SampleFull()))));

    CompactValues overrun = SampleCompact();
    overrun.countOverride = 3;
    const std::string frame = CodeNavFrame(1, CompactPayload(overrun));
    EXPECT_FALSE(CodeNavDecodeFrame(m, frame));
    // The header follows the refused frame; nothing else does.
    EXPECT_EQ(m.GetForm(), 1);
    // IsCompact is kept apart from the header's form and still describes the earlier full layout.
    EXPECT_EQ(m.IsCompact(), 0);
    EXPECT_EQ(m.GetStatusByte(), 0x11);
    EXPECT_DOUBLE_EQ(m.GetLatitude(), -33.865143);
    ASSERT_EQ(m.GetNumSats(), 1);
    EXPECT_EQ(m.GetSatBlock(0).GetPRN(), 31);
}

// Three fixtures (compact, full, and full with no records) are passed through ForEachDamagedFrame.
// Every accepted copy must expose exactly GetNumSats records: the last one readable and the next
// one throwing.
TEST(CZephCODENAVSTATUS1B, DamagedFramesNeverReadOutOfBounds) {
    FullValues noSats = SampleFull();
    noSats.sats.clear();
    const std::vector<std::string> fixtures = {
        CodeNavFrame(1, CompactPayload(SampleCompact())),
        CodeNavFrame(0, CodeNavFullPayload(SampleFull())),
        CodeNavFrame(0, CodeNavFullPayload(noSats)),
    };
    for (const std::string& fixture : fixtures) {
        int decoded = 0;
        ForEachDamagedFrame(fixture, [&](const char* data, int length) {
            CZephCODENAVSTATUS1B m;
            if (m.Decode(data, length)) {
                ++decoded;
                // Whatever was accepted must be consistent with the count.
                if (m.GetNumSats() > 0) {
                    EXPECT_NO_THROW(m.GetSatBlock(uint8_t(m.GetNumSats() - 1)));
                }
                EXPECT_THROW(m.GetSatBlock(m.GetNumSats()), std::invalid_argument);
            }
        });
        // The copies whose damage lies in field values still decode.
        EXPECT_GT(decoded, 0);
    }
}
