/*
 * Tests CZephRTKSTATUS2B, whose payload is a header followed by a counted list of per-satellite
 * records, in two layouts. Form 1 is compact, with a 55-byte header holding masks for three
 * systems and 21-byte records. Forms 0, 2 and 3, as tested, use a 35-byte header with accuracy,
 * raw ratio and only the first system's masks, and 22-byte records. The helpers write one set of
 * header values and records in either layout and can announce a different record count. The tests
 * check the state bits, the identity and azimuth packing of compact records, the scaling of ratios
 * and residuals, which values survive a change of form, and that L must cover every announced
 * record.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "message/CZephRTKSTATUS2B.h"
#include "tests/support/FrameMutation.h"
#include "tests/support/FrameWriter.h"

namespace {

// Header fields of both forms; masks indexed [system][L1, L2, iono].
struct Header {
    // 0x8E sets bits 0x80, 0x08, 0x04 and 0x02, so every state getter has something to show.
    uint8_t state = 0x8E;
    // The top bit in system 2's iono mask checks that all 32 bits survive.
    uint32_t masks[3][3] = {{0x101, 0x102, 0x103}, {0x201, 0x202, 0x203}, {0x301, 0x302, 0x80000303}};
    // Ratios travel as hundredths: 1234 reads as 12.34, 350 as 3.5 and 725 as 7.25.
    uint16_t accuracy = 1234;
    uint16_t rawAmbRatio = 350;
    uint16_t smoothAmbRatio = 725;
    uint32_t resetCause = 0xA1B2C3D4;
    uint32_t errorCode = 0x00000042;
    uint8_t posModel = 1, multipath = 2, timeSync = 3, rtkEnable = 4;
    uint16_t age = 0x1F40;
    uint8_t ageAR = 17;
};

// One satellite record; residuals as their raw S16 values.
struct Record {
    uint8_t id = 0x61;  // compact: type in bits 5-7, PRN in bits 0-4; full: the PRN
    uint32_t statusBitMask = 0xDEADBEEF;
    uint16_t azim = 45;  // compact: half degrees in one byte
    uint8_t elev = 33;
    // The residuals include both ends of the S16 range, -32768 and 32767, so sign handling shows.
    // ca, p1 and p2 are scaled by 1/100 and the rest by 1/1024.
    int16_t ca = -150, p1 = 275, l1 = 512, p2 = -32768, l2 = 32767, iono = -1024, sigmaIono = 3;
};

// Seven residuals of two bytes each, in the same order in both layouts.
void WriteResiduals(PayloadBuilder& b, const Record& r) {
    for (int16_t v : {r.ca, r.p1, r.l1, r.p2, r.l2, r.iono, r.sigmaIono}) b.U16(uint16_t(v));
}

// count overrides the record count byte, so a frame can announce more records than it holds; -1
// writes the real number.
std::string Rtk2CompactPayload(const Header& h, const std::vector<Record>& records, int count = -1) {
    PayloadBuilder b;
    b.U8(h.state);
    for (const auto& system : h.masks) {
        for (uint32_t mask : system) b.U32(mask);
    }
    // The compact header is state, nine masks, smooth ratio, reset cause, error code, four single
    // bytes, age, AR age and count: 1+36+2+8+4+2+1+1 = 55 bytes, with no accuracy or raw ratio.
    b.U16(h.smoothAmbRatio).U32(h.resetCause).U32(h.errorCode);
    b.U8(h.posModel).U8(h.multipath).U8(h.timeSync).U8(h.rtkEnable).U16(h.age).U8(h.ageAR);
    b.U8(count >= 0 ? uint32_t(count) : uint32_t(records.size()));
    for (const Record& r : records) {
        // A compact record is the identity byte, status word, azimuth and elevation bytes and the
        // residuals: 1+4+1+1+14 = 21 bytes.
        b.U8(r.id).U32(r.statusBitMask).U8(r.azim).U8(r.elev);
        WriteResiduals(b, r);
    }
    return b.Build();
}

std::string Rtk2FullPayload(const Header& h, const std::vector<Record>& records, int count = -1) {
    PayloadBuilder b;
    b.U8(h.state);
    for (uint32_t mask : h.masks[0]) b.U32(mask);
    // The full header holds only system 0's masks, then accuracy, raw and smooth ratios:
    // 1+12+6+8+4+2+1+1 = 35 bytes.
    b.U16(h.accuracy).U16(h.rawAmbRatio).U16(h.smoothAmbRatio).U32(h.resetCause).U32(h.errorCode);
    b.U8(h.posModel).U8(h.multipath).U8(h.timeSync).U8(h.rtkEnable).U16(h.age).U8(h.ageAR);
    b.U8(count >= 0 ? uint32_t(count) : uint32_t(records.size()));
    for (const Record& r : records) {
        // A full record differs only in its two-byte azimuth, making 22 bytes.
        b.U8(r.id).U32(r.statusBitMask).U16(r.azim).U8(r.elev);
        WriteResiduals(b, r);
    }
    return b.Build();
}

std::string Rtk2Frame(uint8_t form, const std::string& payload) {
    return BuildFrame("[RTKSTATUS2B]", FrameHeader{2301, 500, form, 1}, payload);
}

bool Rtk2Decode(CZephRTKSTATUS2B& m, const std::string& frame) {
    return m.Decode(frame.data(), int(frame.size()));
}

void ExpectCommonHeader(const CZephRTKSTATUS2B& m, const Header& h) {
    EXPECT_FLOAT_EQ(m.GetSmoothAmbRatio(), h.smoothAmbRatio / 100.0f);
    EXPECT_EQ(m.GetResetCause(), h.resetCause);
    EXPECT_EQ(m.GetErrorCode(), h.errorCode);
    EXPECT_EQ(m.GetPosModel(), h.posModel);
    EXPECT_EQ(m.GetMultipath(), h.multipath);
    EXPECT_EQ(m.GetTimeSync(), h.timeSync);
    EXPECT_EQ(m.GetRTKEnable(), h.rtkEnable);
    EXPECT_EQ(m.GetAge(), h.age);
    EXPECT_EQ(m.GetAgeAR(), h.ageAR);
}

void ExpectResiduals(const CRTKSatStatus& s, const Record& r) {
    EXPECT_EQ(s.GetStatusBitMask(), r.statusBitMask);
    EXPECT_EQ(s.GetElev(), r.elev);
    EXPECT_FLOAT_EQ(s.GetCA(), r.ca / 100.0f);
    EXPECT_FLOAT_EQ(s.GetP1(), r.p1 / 100.0f);
    EXPECT_FLOAT_EQ(s.GetL1(), r.l1 / 1024.0f);
    EXPECT_FLOAT_EQ(s.GetP2(), r.p2 / 100.0f);
    EXPECT_FLOAT_EQ(s.GetL2(), r.l2 / 1024.0f);
    EXPECT_FLOAT_EQ(s.GetIono(), r.iono / 1024.0f);
    EXPECT_FLOAT_EQ(s.GetSigmaIono(), r.sigmaIono / 1024.0f);
}

TEST(CZephRTKSTATUS2BTest, CompactHeaderAndMasksOfEverySystem) {
    const Header h;
    CZephRTKSTATUS2B m;
    ASSERT_TRUE(Rtk2Decode(m, Rtk2Frame(1, Rtk2CompactPayload(h, {}))));
    EXPECT_EQ(m.GetLength(), 9 + 55);
    EXPECT_EQ(m.IsCompact(), 1);
    ExpectCommonHeader(m, h);
    EXPECT_EQ(m.GetNumSat(), 0);
    // The compact layout carries no accuracy, so it reads 0.
    EXPECT_FLOAT_EQ(m.GetAccuracy(), 0.0f);
    for (int system = 0; system < 3; ++system) {
        EXPECT_EQ(m.GetL1AmbMask(system), h.masks[system][0]) << system;
        EXPECT_EQ(m.GetL2AmbMask(system), h.masks[system][1]) << system;
        EXPECT_EQ(m.GetIonoBitMask(system), h.masks[system][2]) << system;
    }
    // Only systems 0 to 2 hold masks; any other number reads 0.
    for (int system : {3, -1}) {
        EXPECT_EQ(m.GetL1AmbMask(system), 0u);
        EXPECT_EQ(m.GetL2AmbMask(system), 0u);
        EXPECT_EQ(m.GetIonoBitMask(system), 0u);
    }
}

TEST(CZephRTKSTATUS2BTest, StateBitsAreMaskedNotShifted) {
    // Each getter returns its bits in place. 0x8E gives & 0x03 = 2, & 0x04 = 4, & 0x08 = 8 and &
    // 0x80 = 0x80, while 0x73 gives only its low two bits, 3.
    const struct {
        uint8_t state;
        uint8_t kfPos, tropo, offset, notInit;
    } cases[] = {
        {0x8E, 2, 4, 8, 0x80},
        {0x00, 0, 0, 0, 0},
        {0x73, 3, 0, 0, 0},
        {0xFF, 3, 4, 8, 0x80},
    };
    for (const auto& c : cases) {
        Header h;
        h.state = c.state;
        // The state byte comes first in both layouts and decodes the same way in each.
        for (uint8_t form : {0, 1}) {
            CZephRTKSTATUS2B m;
            const std::string payload = form == 1 ? Rtk2CompactPayload(h, {}) : Rtk2FullPayload(h, {});
            ASSERT_TRUE(Rtk2Decode(m, Rtk2Frame(form, payload)));
            EXPECT_EQ(m.GetKFPosState(), c.kfPos) << int(c.state);
            EXPECT_EQ(m.GetTropoState(), c.tropo) << int(c.state);
            EXPECT_EQ(m.GetL1L2Offset(), c.offset) << int(c.state);
            EXPECT_EQ(m.GetKFNotInit(), c.notInit) << int(c.state);
        }
    }
}

TEST(CZephRTKSTATUS2BTest, CompactRecordsUnpackIdentityAndAzimuth) {
    const struct {
        uint8_t id;
        uint8_t azimByte;
        uint8_t type, prn;
        uint16_t azim;
    } cases[] = {
        {0x61, 45, 3, 121, 90},  // type 3 adds 120
        {0x1F, 179, 0, 31, 358}, {0x41, 0, 2, 1, 0}, {0xE5, 255, 7, 5, 510}, {0x7F, 1, 3, 151, 2},
    };
    // Identity 0x61 is 011 00001: type 3 and PRN 1, plus 120 gives 121. 0xE5 is type 7 and PRN 5,
    // with nothing added. The azimuth byte counts half degrees, so 179 gives 358 and 255 gives
    // 510.
    std::vector<Record> records;
    for (const auto& c : cases) {
        Record r;
        r.id = c.id;
        r.azim = c.azimByte;
        // Each record gets a distinct C/A residual (-1, -101, -201, ...), so records read in the
        // wrong order would fail.
        r.ca = int16_t(-100 * int(records.size()) - 1);
        records.push_back(r);
    }
    CZephRTKSTATUS2B m;
    ASSERT_TRUE(Rtk2Decode(m, Rtk2Frame(1, Rtk2CompactPayload(Header{}, records))));
    ASSERT_EQ(m.GetNumSat(), records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        const CRTKSatStatus& s = m.GetSatBlock(uint8_t(i));
        EXPECT_EQ(s.GetSatType(), cases[i].type) << i;
        EXPECT_EQ(s.GetPRN(), cases[i].prn) << i;
        EXPECT_EQ(s.GetAzim(), cases[i].azim) << i;
        ExpectResiduals(s, records[i]);
    }
    // An index equal to the count throws std::invalid_argument.
    EXPECT_THROW(m.GetSatBlock(uint8_t(records.size())), std::invalid_argument);
}

TEST(CZephRTKSTATUS2BTest, FullHeaderAndRecords) {
    const Header h;
    Record a;
    // In the full layout the identity byte is the PRN itself and the two-byte azimuth is whole, so
    // 200, 359 and 0x1234 come back unchanged.
    a.id = 200;
    a.azim = 359;
    Record b;
    b.id = 7;
    b.azim = 0x1234;
    b.sigmaIono = -7;
    CZephRTKSTATUS2B m;
    ASSERT_TRUE(Rtk2Decode(m, Rtk2Frame(0, Rtk2FullPayload(h, {a, b}))));
    EXPECT_EQ(m.IsCompact(), 0);
    ExpectCommonHeader(m, h);
    EXPECT_FLOAT_EQ(m.GetAccuracy(), 12.34f);
    EXPECT_FLOAT_EQ(m.GetRawAmbRatio(), 3.5f);
    EXPECT_EQ(m.GetL1AmbMask(0), h.masks[0][0]);
    EXPECT_EQ(m.GetL2AmbMask(0), h.masks[0][1]);
    EXPECT_EQ(m.GetIonoBitMask(0), h.masks[0][2]);
    // This object has decoded only a full frame, so system 1's masks stay 0.
    EXPECT_EQ(m.GetL1AmbMask(1), 0u);
    ASSERT_EQ(m.GetNumSat(), 2);
    EXPECT_EQ(m.GetSatBlock(0).GetPRN(), 200);
    EXPECT_EQ(m.GetSatBlock(0).GetAzim(), 359);
    EXPECT_EQ(m.GetSatBlock(1).GetPRN(), 7);
    EXPECT_EQ(m.GetSatBlock(1).GetAzim(), 0x1234);
    ExpectResiduals(m.GetSatBlock(0), a);
    ExpectResiduals(m.GetSatBlock(1), b);
    EXPECT_THROW(m.GetSatBlock(2), std::invalid_argument);
}

TEST(CZephRTKSTATUS2BTest, FormSwitchesAccuracyAndKeepsWhatTheFullFormLacks) {
    const Header h;
    CZephRTKSTATUS2B m;
    ASSERT_TRUE(Rtk2Decode(m, Rtk2Frame(0, Rtk2FullPayload(h, {}))));
    EXPECT_FLOAT_EQ(m.GetAccuracy(), 12.34f);
    // After a compact frame the accuracy drops to 0, but the raw ratio, which the compact layout
    // also lacks, keeps the 3.5 from the earlier full frame.
    ASSERT_TRUE(Rtk2Decode(m, Rtk2Frame(1, Rtk2CompactPayload(h, {}))));
    EXPECT_FLOAT_EQ(m.GetAccuracy(), 0.0f);
    EXPECT_FLOAT_EQ(m.GetRawAmbRatio(), 3.5f);
    Header next;
    next.masks[0][0] = 0x5;
    // Form 3 also selects the full layout: it replaces system 0's masks and keeps those of systems
    // 1 and 2 from the compact frame.
    ASSERT_TRUE(Rtk2Decode(m, Rtk2Frame(3, Rtk2FullPayload(next, {}))));
    EXPECT_EQ(m.IsCompact(), 0);
    EXPECT_EQ(m.GetL1AmbMask(0), 0x5u);
    EXPECT_EQ(m.GetIonoBitMask(1), h.masks[1][2]);
    EXPECT_EQ(m.GetL2AmbMask(2), h.masks[2][1]);
}

TEST(CZephRTKSTATUS2BTest, LengthFieldMustCoverTheAnnouncedRecords) {
    const std::vector<Record> three(3);
    // The minimum L is 9 + header + count × record size. For example, compact with 3 records is
    // 9+55+63 = 127, and full with 3 records is 9+35+66 = 110.
    const struct {
        const char* name;
        uint8_t form;
        std::string payload;
        int minimumLength;
    } cases[] = {
        {"compact, 3 records", 1, Rtk2CompactPayload(Header{}, three), 127},
        {"full, 3 records", 0, Rtk2FullPayload(Header{}, three), 110},
        {"compact, 2 records", 1, Rtk2CompactPayload(Header{}, {Record{}, Record{}}), 9 + 55 + 42},
        {"full, 2 records", 2, Rtk2FullPayload(Header{}, {Record{}, Record{}}), 9 + 35 + 44},
        {"compact, none", 1, Rtk2CompactPayload(Header{}, {}), 64},
        {"full, none", 0, Rtk2FullPayload(Header{}, {}), 44},
    };
    for (const auto& c : cases) {
        // One byte short of the minimum fails, while the minimum itself and five padded bytes
        // beyond it are accepted.
        for (int length : {c.minimumLength - 1, c.minimumLength, c.minimumLength + 5}) {
            std::string payload = c.payload;
            payload.resize(size_t(length - 9), '\x33');
            CZephRTKSTATUS2B m;
            EXPECT_EQ(Rtk2Decode(m, Rtk2Frame(c.form, payload)), length >= c.minimumLength)
                << c.name << " L=" << length;
        }
    }
}

TEST(CZephRTKSTATUS2BTest, CountThatOverrunsThePayloadIsRefused) {
    for (uint8_t form : {0, 1}) {
        const std::vector<Record> two(2);
        // The compact payload announces 3 records but holds 2, giving an L of 106 against 127; the
        // full one announces 255.
        const std::string payload =
            form == 1 ? Rtk2CompactPayload(Header{}, two, 3) : Rtk2FullPayload(Header{}, two, 255);
        CZephRTKSTATUS2B m;
        EXPECT_FALSE(Rtk2Decode(m, Rtk2Frame(form, payload))) << int(form);
        // The refused frame leaves the fresh object with no records, so index 0 throws.
        EXPECT_EQ(m.GetNumSat(), 0);
        EXPECT_THROW(m.GetSatBlock(0), std::invalid_argument);
    }
}

TEST(CZephRTKSTATUS2BTest, RefusedFrameChangesOnlyTheHeader) {
    const Header h;
    Record r;
    // 0x65 is type 3 with PRN 5, read as 125.
    r.id = 0x65;
    CZephRTKSTATUS2B m;
    ASSERT_TRUE(Rtk2Decode(m, Rtk2Frame(1, Rtk2CompactPayload(h, {r}))));
    Header other;
    other.state = 0x01;
    other.resetCause = 9;
    // A full frame that announces one record but holds none: L is 44 against the 44 + 22 = 66
    // needed, so it is refused.
    const std::string bad = BuildFrame("[RTKSTATUS2B]", FrameHeader{55, 66, 0, 4}, Rtk2FullPayload(other, {}, 1));
    EXPECT_FALSE(Rtk2Decode(m, bad));
    // Week and time change, but the layout, state bits, header values and stored record all remain
    // those of the compact frame.
    EXPECT_EQ(m.GetWeek(), 55);
    EXPECT_EQ(m.GetTowMs(), 66u);
    EXPECT_EQ(m.IsCompact(), 1);
    EXPECT_EQ(m.GetKFNotInit(), 0x80);
    ExpectCommonHeader(m, h);
    ASSERT_EQ(m.GetNumSat(), 1);
    EXPECT_EQ(m.GetSatBlock(0).GetPRN(), 125);
}

TEST(CZephRTKSTATUS2BTest, TruncatedOrDamagedFramesNeverReadOutOfBounds) {
    const std::vector<Record> three(3);
    const std::string fixtures[] = {Rtk2Frame(1, Rtk2CompactPayload(Header{}, three)),
                                    Rtk2Frame(0, Rtk2FullPayload(Header{}, three)),
                                    Rtk2Frame(1, Rtk2CompactPayload(Header{}, {}))};
    for (const std::string& fixture : fixtures) {
        // Decoding succeeds exactly when the whole payload survives, with or without the trailer.
        const int needed = int(fixture.size()) - kFrameTrailerSize;
        ForEachDamagedFrame(fixture, [&](const char* data, int length) {
            CZephRTKSTATUS2B m;
            const bool decoded = m.Decode(data, length);
            if (length < int(fixture.size())) {
                EXPECT_EQ(decoded, length >= needed) << "truncated to " << length;
            }
            // Whenever a damaged frame decodes, L must cover the header and every counted record,
            // and the last record must be reachable without throwing.
            if (decoded) {
                const int recordSize = m.IsCompact() ? 21 : 22;
                const int headerSize = m.IsCompact() ? 55 : 35;
                EXPECT_LE(9 + headerSize + recordSize * m.GetNumSat(), int(m.GetLength()));
                if (m.GetNumSat() > 0) {
                    EXPECT_NO_THROW(m.GetSatBlock(uint8_t(m.GetNumSat() - 1)));
                }
            }
        });
    }
}

}  // namespace
