/*
 * Checks CZephPHASENAVSTATUS1B, which reads one of two payload layouts chosen by the form. Form 1
 * is compact: scaled integers for position and RMS, one-byte azimuth and elevation, and two extra
 * ambiguity sets. Every other form is full, with doubles and floats. PhaseNavPayload writes either
 * layout from one HeaderValues set, and PhaseNavAppendSat adds the per-satellite records after a
 * count byte, 21 bytes each compact or 23 full. The tests compare each getter with the scaled
 * value and probe the exact payload lengths each layout needs. They also show that a refused frame
 * updates only the header, and that an accepted full frame leaves the fields it lacks as an
 * earlier compact frame set them.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "message/CZephPHASENAVSTATUS1B.h"
#include "tests/support/FrameMutation.h"
#include "tests/support/FrameWriter.h"

namespace {

// Used to build frames and, through sizeof minus the terminator, to count the 18 name bytes ahead
// of the header.
constexpr char kPhaseNavName[] = "[PHASENAVSTATUS1B]";

// One satellite record as written. The fields are wide enough for the full layout, and the compact
// layout narrows azimuth and elevation to a byte each.
struct PhaseNavSatValues {
    uint8_t first = 0;  // compact: type << 5 | PRN; full: PRN
    uint32_t status = 0;
    uint16_t azimuth = 0;  // compact: one byte of 2-degree units
    uint16_t elevation = 0;
    uint16_t values[7] = {};  // RCCode, RCPhase, Amb, AmbSigma, DGPSCorr, IonoCorr, CorrAge
};

// Compact writes azimuth and elevation as single bytes (21 bytes per record), full writes them as
// U16 (23 bytes); the first byte, the status and the seven U16 values are the same in both.
void PhaseNavAppendSat(PayloadBuilder& b, const PhaseNavSatValues& s, bool compact) {
    b.U8(s.first).U32(s.status);
    if (compact) {
        b.U8(s.azimuth).U8(s.elevation);
    } else {
        b.U16(s.azimuth).U16(s.elevation);
    }
    for (uint16_t value : s.values) b.U16(value);
}

// Header values of both layouts; the compact layout scales position and RMS.
struct HeaderValues {
    int32_t latitude = 0, longitude = 0;  // compact, 1/2048"
    // Carries sub-unit parts of the compact position: the sample 0xF1 decodes as 15/32768
    // arc-second added to latitude and 1/32768 arc-second to longitude.
    uint8_t extension = 0;
    // Compact height in millimetres; 123456 reads back as 123.456 m.
    int32_t heightMm = 0;
    double latDeg = 0, lonDeg = 0, heightM = 0;  // full
    uint16_t rmsRaw[3] = {};                     // compact, 1/1024 m
    float rms[3] = {};                           // full
    uint16_t filterTime = 0;
    uint8_t ambProcCount = 0, codeUsed = 0, phaseUsed = 0, roveUsed = 0;
    uint8_t errorCode = 0, kfState = 0, minAge = 0;
    uint32_t gpsAmb = 0, glnAmb = 0, wasAmb = 0;
    // Stored in thousandths: 2500 reads 2.5, a tropo of -1500 reads -1.5 and a sigma of 20 reads
    // 0.02.
    uint16_t formalScale = 0;
    int16_t tropo = 0;
    uint16_t tropoSigma = 0, quickStartMode = 0, startStatus = 0, delayTime = 0;
    std::vector<PhaseNavSatValues> sats;
    // A value of 0 or more replaces the record count byte, so the count can claim more records
    // than follow.
    int countOverride = -1;
};

// Compact spends 19 bytes on position, extension and RMS against 36 in full, but carries two more
// reserved words and two more ambiguity sets (16 bytes). The headers, count byte included,
// therefore come to 66 bytes compact and 67 full.
std::string PhaseNavPayload(const HeaderValues& v, bool compact) {
    PayloadBuilder b;
    if (compact) {
        b.U32(uint32_t(v.latitude)).U32(uint32_t(v.longitude)).U8(v.extension).U32(uint32_t(v.heightMm));
        b.U16(v.rmsRaw[0]).U16(v.rmsRaw[1]).U16(v.rmsRaw[2]);
    } else {
        b.F64(v.latDeg).F64(v.lonDeg).F64(v.heightM).F32(v.rms[0]).F32(v.rms[1]).F32(v.rms[2]);
    }
    b.U16(v.filterTime).U8(v.ambProcCount).U8(v.codeUsed).U8(v.phaseUsed).U8(v.roveUsed);
    // Unused words and byte, filled so that a misplaced read shows.
    b.U32(0xA5A5'A5A5);
    if (compact) b.U32(0xA5A5'A5A5).U32(0xA5A5'A5A5);
    b.U8(0xA5).U8(v.errorCode).U8(v.kfState).U8(v.minAge).U32(v.gpsAmb);
    if (compact) b.U32(v.glnAmb).U32(v.wasAmb);
    b.U16(v.formalScale).U16(uint16_t(v.tropo)).U16(v.tropoSigma);
    b.U16(v.quickStartMode).U16(v.startStatus).U16(v.delayTime);
    b.U8(v.countOverride >= 0 ? uint32_t(v.countOverride) : uint32_t(v.sats.size()));
    for (const PhaseNavSatValues& s : v.sats) PhaseNavAppendSat(b, s, compact);
    return b.Build();
}

std::string PhaseNavFrame(uint8_t form, const std::string& payload) {
    // Week 2300, time 5000 ms and time quality 9 are fixed; only the form varies.
    return BuildFrame(kPhaseNavName, {2300, 5000, form, 9}, payload);
}

bool PhaseNavDecodeFrame(CZephPHASENAVSTATUS1B& m, const std::string& frame) {
    return m.Decode(frame.data(), int(frame.size()));
}

HeaderValues PhaseNavSample() {
    HeaderValues v;
    // -2048 * 3600 * 10 is -10 degrees in 1/2048 arc-second units and 2048 * 3600 * 100 is 100
    // degrees, so any fraction in the decoded values comes from the extension byte.
    v.latitude = -2048 * 3600 * 10;
    v.longitude = 2048 * 3600 * 100;
    v.extension = 0xF1;
    v.heightMm = 123456;
    v.latDeg = 48.8584;
    v.lonDeg = 2.2945;
    v.heightM = 330.25;
    v.rmsRaw[0] = 512;   // 0.5 m
    v.rmsRaw[1] = 1024;  // 1 m
    v.rmsRaw[2] = 3;     // 3/1024 m
    v.rms[0] = 0.015f;
    v.rms[1] = 0.02f;
    v.rms[2] = 0.04f;
    v.filterTime = 3600;
    v.ambProcCount = 7;
    v.codeUsed = 12;
    v.phaseUsed = 10;
    v.roveUsed = 9;
    v.errorCode = 4;
    v.kfState = 2;
    v.minAge = 1;
    v.gpsAmb = 0x0000'FFFF;
    v.glnAmb = 0x00FF'0000;
    v.wasAmb = 0x0000'0005;
    v.formalScale = 2500;  // 2.5
    v.tropo = -1500;       // -1.5
    v.tropoSigma = 20;     // 0.02
    v.quickStartMode = 1;
    v.startStatus = 0x8001;
    v.delayTime = 65535;
    PhaseNavSatValues a;
    a.first = 0x65;  // type 3, PRN 125
    a.status = 0x1234'5678;
    a.azimuth = 90;  // 180 degrees
    a.elevation = 45;
    a.values[0] = uint16_t(int16_t(-1));  // RCCode -1 kept as 65535
    a.values[1] = 2;
    a.values[2] = uint16_t(int16_t(-32768));
    a.values[3] = 40000;
    a.values[4] = 5;
    a.values[5] = 6;
    a.values[6] = 65535;
    PhaseNavSatValues b;
    b.first = 0x25;  // type 1, PRN 5
    b.status = 7;
    b.azimuth = 1;
    b.elevation = 3;
    // The second record uses 100 to 106, so a value read from the wrong slot shows.
    for (int i = 0; i < 7; ++i) b.values[i] = uint16_t(100 + i);
    v.sats = {a, b};
    return v;
}

// The seven values come back raw and unsigned with no scale, so an input of -1 reads as 65535.
void ExpectRecordValues(const CPhaseNavSatStatus& s, const PhaseNavSatValues& v) {
    EXPECT_EQ(s.GetRCCode(), v.values[0]);
    EXPECT_EQ(s.GetRCPhase(), v.values[1]);
    EXPECT_EQ(s.GetAmb(), v.values[2]);
    EXPECT_EQ(s.GetAmbSigma(), v.values[3]);
    EXPECT_EQ(s.GetDGPSCorr(), v.values[4]);
    EXPECT_EQ(s.GetIonoCorr(), v.values[5]);
    EXPECT_EQ(s.GetCorrAge(), v.values[6]);
}

}  // namespace

TEST(CZephPHASENAVSTATUS1B, ConstructedZero) {
    CZephPHASENAVSTATUS1B m;
    EXPECT_STREQ(m.GetFrameName(), "[PHASENAVSTATUS1B]");
    EXPECT_EQ(m.IsCompact(), 0);
    EXPECT_EQ(m.GetLatitude(), 0.0);
    EXPECT_EQ(m.GetRmsN(), 0.0f);
    EXPECT_EQ(m.GetFilterTime(), 0);
    EXPECT_EQ(m.GetGLNAmbSet(), 0u);
    EXPECT_EQ(m.GetTropo(), 0.0f);
    EXPECT_EQ(m.GetNumSatBlocks(), 0);
    // With no records, any index, 0 included, throws.
    EXPECT_THROW(m.GetSatBlock(0), std::invalid_argument);
}

TEST(CZephPHASENAVSTATUS1B, CompactFormReadsEveryField) {
    const HeaderValues v = PhaseNavSample();
    CZephPHASENAVSTATUS1B m;
    ASSERT_TRUE(PhaseNavDecodeFrame(m, PhaseNavFrame(1, PhaseNavPayload(v, true))));

    // 9 + 66 + 2 * 21 = 117: the header, the compact payload header with its count, and two
    // 21-byte records.
    EXPECT_EQ(m.GetLength(), 9 + 66 + 2 * 21);
    EXPECT_EQ(m.GetWeek(), 2300);
    EXPECT_EQ(m.GetTimeQuality(), 9);
    EXPECT_EQ(m.IsCompact(), 1);
    // The raw value gives -10 degrees, and the 15/32768 arc-second from the extension byte is
    // turned into degrees by dividing by 3600.
    EXPECT_DOUBLE_EQ(m.GetLatitude(), -10.0 + 15.0 / 32768.0 / 3600.0);
    EXPECT_DOUBLE_EQ(m.GetLongitude(), 100.0 + 1.0 / 32768.0 / 3600.0);
    // Millimetres and 1/1024 m units are scaled: 123456 reads 123.456, 512 reads 0.5, 1024 reads 1
    // and 3 reads 3/1024.
    EXPECT_DOUBLE_EQ(m.GetHeight(), 123.456);
    EXPECT_FLOAT_EQ(m.GetRmsN(), 0.5f);
    EXPECT_FLOAT_EQ(m.GetRmsE(), 1.0f);
    EXPECT_FLOAT_EQ(m.GetRmsU(), 3.0f / 1024.0f);
    EXPECT_EQ(m.GetFilterTime(), 3600);
    EXPECT_EQ(m.GetAmbProcCount(), 7);
    EXPECT_EQ(m.GetCodeUsedNum(), 12);
    EXPECT_EQ(m.GetPhaseUsedNum(), 10);
    EXPECT_EQ(m.GetRoveUsedNum(), 9);
    EXPECT_EQ(m.GetErrorCode(), 4);
    EXPECT_EQ(m.GetKFState(), 2);
    EXPECT_EQ(m.GetMinAge(), 1);
    EXPECT_EQ(m.GetGPSAmbSet(), 0x0000'FFFFu);
    EXPECT_EQ(m.GetGLNAmbSet(), 0x00FF'0000u);
    EXPECT_EQ(m.GetWASAmbSet(), 0x0000'0005u);
    EXPECT_FLOAT_EQ(m.GetFormalScale(), 2.5f);
    EXPECT_FLOAT_EQ(m.GetTropo(), -1.5f);
    EXPECT_FLOAT_EQ(m.GetTropoSigma(), 0.02f);
    EXPECT_EQ(m.GetQuickStartMode(), 1);
    EXPECT_EQ(m.GetStartStatus(), 0x8001);
    EXPECT_EQ(m.GetQJVDelayTime(), 65535);
    ASSERT_EQ(m.GetNumSatBlocks(), 2);

    const CPhaseNavSatStatus& a = m.GetSatBlock(0);
    // 0x65 splits into type 3 from the top three bits and low bits 5, which GetPRN reports as 125;
    // 0x25 below gives type 1 and PRN 5.
    EXPECT_EQ(a.GetSatType(), 3);
    EXPECT_EQ(a.GetPRN(), 125);
    EXPECT_EQ(a.GetSatStatus(), 0x1234'5678u);
    // The compact azimuth byte is in 2-degree units: 90 reads 180 and, in the next record, 1 reads
    // 2.
    EXPECT_EQ(a.GetAzimuth(), 180);
    EXPECT_EQ(a.GetElev(), 45);
    EXPECT_EQ(a.GetRCCode(), 65535);
    // A raw -32768 is kept as the unsigned 32768.
    EXPECT_EQ(a.GetAmb(), 32768);
    ExpectRecordValues(a, v.sats[0]);

    const CPhaseNavSatStatus& b = m.GetSatBlock(1);
    EXPECT_EQ(b.GetSatType(), 1);
    EXPECT_EQ(b.GetPRN(), 5);
    EXPECT_EQ(b.GetSatStatus(), 7u);
    EXPECT_EQ(b.GetAzimuth(), 2);
    EXPECT_EQ(b.GetElev(), 3);
    ExpectRecordValues(b, v.sats[1]);
    EXPECT_THROW(m.GetSatBlock(2), std::invalid_argument);
}

TEST(CZephPHASENAVSTATUS1B, FullFormReadsEveryField) {
    HeaderValues v = PhaseNavSample();
    // A full record carries the PRN byte alone and a U16 azimuth, so 17, 359 and 88 read back
    // unchanged and the type is 0.
    v.sats[0].first = 17;
    v.sats[0].azimuth = 359;
    v.sats[0].elevation = 88;
    v.sats.resize(1);
    CZephPHASENAVSTATUS1B m;
    ASSERT_TRUE(PhaseNavDecodeFrame(m, PhaseNavFrame(0, PhaseNavPayload(v, false))));

    // 9 + 67 + 23 = 99: the full payload header and one full record.
    EXPECT_EQ(m.GetLength(), 9 + 67 + 23);
    EXPECT_EQ(m.IsCompact(), 0);
    EXPECT_DOUBLE_EQ(m.GetLatitude(), 48.8584);
    EXPECT_DOUBLE_EQ(m.GetLongitude(), 2.2945);
    EXPECT_DOUBLE_EQ(m.GetHeight(), 330.25);
    EXPECT_FLOAT_EQ(m.GetRmsN(), 0.015f);
    EXPECT_FLOAT_EQ(m.GetRmsE(), 0.02f);
    EXPECT_FLOAT_EQ(m.GetRmsU(), 0.04f);
    EXPECT_EQ(m.GetFilterTime(), 3600);
    EXPECT_EQ(m.GetAmbProcCount(), 7);
    EXPECT_EQ(m.GetCodeUsedNum(), 12);
    EXPECT_EQ(m.GetPhaseUsedNum(), 10);
    EXPECT_EQ(m.GetRoveUsedNum(), 9);
    EXPECT_EQ(m.GetErrorCode(), 4);
    EXPECT_EQ(m.GetKFState(), 2);
    EXPECT_EQ(m.GetMinAge(), 1);
    EXPECT_EQ(m.GetGPSAmbSet(), 0x0000'FFFFu);
    // Not carried by the full layout: still as constructed.
    EXPECT_EQ(m.GetGLNAmbSet(), 0u);
    EXPECT_EQ(m.GetWASAmbSet(), 0u);
    EXPECT_FLOAT_EQ(m.GetFormalScale(), 2.5f);
    EXPECT_FLOAT_EQ(m.GetTropo(), -1.5f);
    EXPECT_FLOAT_EQ(m.GetTropoSigma(), 0.02f);
    EXPECT_EQ(m.GetQuickStartMode(), 1);
    EXPECT_EQ(m.GetStartStatus(), 0x8001);
    EXPECT_EQ(m.GetQJVDelayTime(), 65535);
    ASSERT_EQ(m.GetNumSatBlocks(), 1);
    const CPhaseNavSatStatus& s = m.GetSatBlock(0);
    EXPECT_EQ(s.GetPRN(), 17);
    EXPECT_EQ(s.GetSatType(), 0);
    EXPECT_EQ(s.GetSatStatus(), 0x1234'5678u);
    EXPECT_EQ(s.GetAzimuth(), 359);
    EXPECT_EQ(s.GetElev(), 88);
    ExpectRecordValues(s, v.sats[0]);
}

TEST(CZephPHASENAVSTATUS1B, FullFrameAfterCompactKeepsGlonassAndSbasSets) {
    CZephPHASENAVSTATUS1B m;
    ASSERT_TRUE(PhaseNavDecodeFrame(m, PhaseNavFrame(1, PhaseNavPayload(PhaseNavSample(), true))));

    HeaderValues full = PhaseNavSample();
    full.gpsAmb = 0x0000'0001;
    full.tropo = 250;
    full.sats.clear();
    // Form 2 selects the full layout. Every field it carries is overwritten, while the GLN and WAS
    // sets, which it lacks, keep the compact frame's values.
    ASSERT_TRUE(PhaseNavDecodeFrame(m, PhaseNavFrame(2, PhaseNavPayload(full, false))));
    EXPECT_EQ(m.IsCompact(), 0);
    EXPECT_DOUBLE_EQ(m.GetLatitude(), 48.8584);
    EXPECT_FLOAT_EQ(m.GetRmsN(), 0.015f);
    EXPECT_EQ(m.GetGPSAmbSet(), 0x0000'0001u);
    EXPECT_EQ(m.GetGLNAmbSet(), 0x00FF'0000u);
    EXPECT_EQ(m.GetWASAmbSet(), 0x0000'0005u);
    // A tropo of 250 thousandths reads 0.25.
    EXPECT_FLOAT_EQ(m.GetTropo(), 0.25f);
    EXPECT_EQ(m.GetNumSatBlocks(), 0);
    EXPECT_THROW(m.GetSatBlock(0), std::invalid_argument);
}

TEST(CZephPHASENAVSTATUS1B, HeaderLengthBoundaries) {
    HeaderValues empty = PhaseNavSample();
    empty.sats.clear();
    const std::string compact = PhaseNavPayload(empty, true);  // 66 bytes
    const std::string full = PhaseNavPayload(empty, false);    // 67 bytes
    ASSERT_EQ(compact.size(), 66u);
    ASSERT_EQ(full.size(), 67u);
    const struct {
        uint8_t form;
        std::string payload;
        bool decoded;
    } cases[] = {
        {1, compact, true},                 // L = 75
        {1, compact.substr(0, 65), false},  // L = 74
        {0, compact, false},                // L = 75 in the full form
        {0, full, true},                    // L = 76
        {0, full.substr(0, 66), false},     // L = 75
        {1, compact + '\x7E', true},        // a trailing byte is ignored
        {3, full, true},                    // every other form is full
    };
    for (const auto& c : cases) {
        CZephPHASENAVSTATUS1B m;
        EXPECT_EQ(PhaseNavDecodeFrame(m, PhaseNavFrame(c.form, c.payload)), c.decoded)
            << int(c.form) << " " << c.payload.size();
        // The length comes from the header even when the frame is refused, while FilterTime stays
        // 0 unless the payload decoded.
        EXPECT_EQ(m.GetLength(), 9 + c.payload.size());
        EXPECT_EQ(m.GetFilterTime(), c.decoded ? 3600 : 0);
        EXPECT_EQ(m.GetNumSatBlocks(), 0);
    }
}

TEST(CZephPHASENAVSTATUS1B, RecordsMustFitThePayload) {
    const std::string compact = PhaseNavPayload(PhaseNavSample(), true);  // 66 + 2 x 21
    HeaderValues fullValues = PhaseNavSample();
    const std::string full = PhaseNavPayload(fullValues, false);  // 67 + 2 x 23
    const struct {
        uint8_t form;
        const std::string* payload;
        size_t keep;
        bool decoded;
    } cases[] = {
        {1, &compact, 108, true}, {1, &compact, 107, false}, {1, &compact, 87, false},
        {0, &full, 113, true},    {0, &full, 112, false},    {0, &full, 90, false},
    };
    // 108 = 66 + 2 * 21 and 113 = 67 + 2 * 23 are the exact sizes. One byte fewer, or room for
    // only one of the two announced records (87 or 90), is refused, and no records are kept.
    for (const auto& c : cases) {
        CZephPHASENAVSTATUS1B m;
        EXPECT_EQ(PhaseNavDecodeFrame(m, PhaseNavFrame(c.form, c.payload->substr(0, c.keep))), c.decoded)
            << int(c.form) << " " << c.keep;
        EXPECT_EQ(m.GetNumSatBlocks(), c.decoded ? 2 : 0);
    }
}

TEST(CZephPHASENAVSTATUS1B, RefusedFrameKeepsPreviousContents) {
    CZephPHASENAVSTATUS1B m;
    ASSERT_TRUE(PhaseNavDecodeFrame(m, PhaseNavFrame(1, PhaseNavPayload(PhaseNavSample(), true))));

    HeaderValues overrun = PhaseNavSample();
    overrun.filterTime = 1;
    overrun.countOverride = 3;
    // A count of 3 with only two records overruns the full payload. The frame's form 0 is stored,
    // but IsCompact, FilterTime, position and records still come from the compact frame;
    // FilterTime 1 would show if it were written.
    EXPECT_FALSE(PhaseNavDecodeFrame(m, PhaseNavFrame(0, PhaseNavPayload(overrun, false))));
    EXPECT_EQ(m.GetForm(), 0);
    EXPECT_EQ(m.IsCompact(), 1);
    EXPECT_EQ(m.GetFilterTime(), 3600);
    EXPECT_DOUBLE_EQ(m.GetLatitude(), -10.0 + 15.0 / 32768.0 / 3600.0);
    ASSERT_EQ(m.GetNumSatBlocks(), 2);
    EXPECT_EQ(m.GetSatBlock(0).GetPRN(), 125);
}

TEST(CZephPHASENAVSTATUS1B, LengthFieldBeyondBytesPresentIsRefused) {
    const std::string frame = PhaseNavFrame(1, PhaseNavPayload(PhaseNavSample(), true));
    const int nameLength = int(sizeof kPhaseNavName - 1);
    CZephPHASENAVSTATUS1B m;
    // The buffer length passed is shorter than the frame. First 66 + 21 + 20 = 107 payload bytes
    // against the 108 the length field declares, then 60, short of even the compact header; both
    // are refused before any payload field is set.
    EXPECT_FALSE(m.Decode(frame.data(), nameLength + 9 + 66 + 21 + 20));
    EXPECT_FALSE(m.Decode(frame.data(), nameLength + 9 + 60));
    EXPECT_EQ(m.GetFilterTime(), 0);
    EXPECT_EQ(m.GetNumSatBlocks(), 0);
}

TEST(CZephPHASENAVSTATUS1B, DamagedFramesNeverReadOutOfBounds) {
    HeaderValues empty = PhaseNavSample();
    empty.sats.clear();
    const std::vector<std::string> fixtures = {
        PhaseNavFrame(1, PhaseNavPayload(PhaseNavSample(), true)),
        PhaseNavFrame(0, PhaseNavPayload(PhaseNavSample(), false)),
        PhaseNavFrame(1, PhaseNavPayload(empty, true)),
    };
    for (const std::string& fixture : fixtures) {
        int decoded = 0;
        ForEachDamagedFrame(fixture, [&](const char* data, int length) {
            CZephPHASENAVSTATUS1B m;
            if (m.Decode(data, length)) {
                ++decoded;
                if (m.GetNumSatBlocks() > 0) {
                    // For every variant that decodes, the last record index must be reachable and
                    // an index equal to the count must throw; each fixture needs at least one
                    // variant that decodes.
                    EXPECT_NO_THROW(m.GetSatBlock(uint8_t(m.GetNumSatBlocks() - 1)));
                }
                EXPECT_THROW(m.GetSatBlock(m.GetNumSatBlocks()), std::invalid_argument);
            }
        });
        EXPECT_GT(decoded, 0);
    }
}
