#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "message/CMultiSystemEPHEM1B.h"
#include "tests/support/ExactDecode.h"
#include "tests/support/FrameMutation.h"
#include "tests/support/FrameWriter.h"
#include "tests/support/GpsSubframeEncoder.h"

namespace {

constexpr int kNameLength = 9;  // "[EPHEM1B]"

const GpsEphemerisValues kEphemeris = {.prn = 2,
                                       .week = 1316,
                                       .l2Code = 1,
                                       .l2P = 0,
                                       .ura = 2,
                                       .health = 0,
                                       .iodc = 396,
                                       .iode = 140,
                                       .fit = 0,
                                       .tgd = -3.26e-09,
                                       .toc = 525600.0,
                                       .af2 = 0.0,
                                       .af1 = 1.7e-12,
                                       .af0 = 3.97e-04,
                                       .crs = -52.1875,
                                       .deltaN = 4.0e-09,
                                       .m0 = 2.87,
                                       .cuc = -2.7e-06,
                                       .e = 5.96e-03,
                                       .cus = 4.2e-06,
                                       .sqrtA = 5153.6,
                                       .toe = 525600.0,
                                       .cic = 1.1e-07,
                                       .omega0 = -2.49,
                                       .cis = -9.3e-08,
                                       .i0 = 0.98,
                                       .crc = 309.375,
                                       .omega = -1.65,
                                       .omegaDot = -7.9e-09,
                                       .idot = -8.6e-12};

const std::string& GpsWords() {
    static const std::string words = GpsSubframeBytes(EncodeGpsSubframes(kEphemeris));
    return words;
}

// Type byte (when typed), satellite number, then body.
std::string Payload(int type, uint8_t number, const std::string& body) {
    std::string payload = type < 0 ? "" : std::string(1, char(type));
    return payload + char(number) + body;
}

std::string Ephem(uint8_t form, const std::string& payload) {
    return BuildFrame("[EPHEM1B]", {2250, 1000, form, 0}, payload);
}

std::string Words32(int count) { return std::string(size_t(count) * 4, '\x5A'); }

// A GPS ephemeris of PRN 2 decoded first, so that what a later frame keeps can be told apart.
class CMultiSystemEPHEM1BTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(DecodeExact(eph_, Ephem(0, Payload(-1, 2, GpsWords())))); }

    void ExpectGpsKept() const {
        EXPECT_EQ(eph_.GetValid(), 1);
        EXPECT_EQ(eph_.GetIODE(), 140);
        EXPECT_EQ(eph_.GetIODC(), 396);
        EXPECT_NEAR(eph_.GetSQRTA(), 5153.6, std::ldexp(1.0, -19));
    }

    CMultiSystemEPHEM1B eph_;
};

}  // namespace

TEST_F(CMultiSystemEPHEM1BTest, GpsAndQzssBodiesAreDecodedAsGps) {
    struct Row {
        uint8_t form;
        uint8_t type;
        uint8_t number;
    };
    const Row rows[] = {{1, 0, 9}, {2, 0, 10}, {1, 5, 3}, {2, 5, 1}, {7, 5, 4}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.form) + "/" + std::to_string(r.type));
        CMultiSystemEPHEM1B eph;
        ASSERT_TRUE(DecodeExact(eph, Ephem(r.form, Payload(r.type, r.number, GpsWords()))));
        EXPECT_EQ(eph.GetEphemerisType(), r.type);
        EXPECT_EQ(eph.GetSVID(), r.number);
        EXPECT_EQ(eph.GetValid(), 1);
        EXPECT_EQ(eph.GetIODE(), 140);
        EXPECT_NEAR(eph.GetAF0(), kEphemeris.af0, std::ldexp(1.0, -31));
        EXPECT_NEAR(eph.GetM0(), kEphemeris.m0, 1e-8);
    }
}

TEST_F(CMultiSystemEPHEM1BTest, FormZeroIsGpsWhateverItsFirstByte) {
    for (uint8_t first : {0, 1, 3, 4, 5, 6, 200}) {
        SCOPED_TRACE(int(first));
        CMultiSystemEPHEM1B eph;
        ASSERT_TRUE(DecodeExact(eph, Ephem(0, Payload(-1, first, GpsWords()))));
        EXPECT_EQ(eph.GetEphemerisType(), 0);
        EXPECT_EQ(eph.GetSVID(), first);
        EXPECT_EQ(eph.GetIODC(), 396);
    }
}

TEST_F(CMultiSystemEPHEM1BTest, GlonassBodyBehindTheTypeByteOfAnyTypedForm) {
    // Four strings of three words; string 2 word 0 bits 17-23 carry tb / 900 s.
    PayloadBuilder strings;
    for (int s = 0; s < 4; ++s) strings.U32(s == 1 ? 7u << 17 : 0).U32(0).U32(0);
    for (uint8_t form : {1, 2}) {
        SCOPED_TRACE(int(form));
        ASSERT_TRUE(DecodeExact(eph_, Ephem(form, Payload(3, 11, strings.Build()))));
        EXPECT_EQ(eph_.GetEphemerisType(), 3);
        EXPECT_EQ(eph_.GetSVID(), 11);
        GlnEphemerisRecord record;
        eph_.GetGLNEphemeris(&record);
        EXPECT_EQ(record.recordPresent, 1);
        EXPECT_EQ(record.n, 11);
        EXPECT_EQ(record.tb, 7 * 900);
        ExpectGpsKept();
    }
}

TEST_F(CMultiSystemEPHEM1BTest, UnusedBodiesKeepOnlyNumberAndType) {
    struct Row {
        const char* what;
        uint8_t form;
        uint8_t type;
        uint8_t number;
        int words;  // 32-bit words present
        bool decoded;
    };
    const Row rows[] = {
        {"Galileo", 1, 1, 12, 20, true},
        {"Galileo, form 2", 2, 1, 36, 20, true},
        {"Galileo, one word short", 1, 1, 12, 19, false},
        {"SBAS", 1, 2, 133, 8, true},
        {"SBAS, form 2", 2, 2, 120, 8, true},
        {"SBAS, one word short", 2, 2, 120, 7, false},
        {"BeiDou 1", 2, 4, 1, 40, true},
        {"BeiDou 5", 1, 4, 5, 40, true},
        {"BeiDou 5 with the short body", 1, 4, 5, 27, false},
        {"BeiDou 6", 2, 4, 6, 27, true},
        {"BeiDou 30", 2, 4, 30, 27, true},
        {"BeiDou 6, one word short", 2, 4, 6, 26, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const std::string frame = Ephem(r.form, Payload(r.type, r.number, Words32(r.words)));
        EXPECT_EQ(DecodeExact(eph_, frame), r.decoded);
        EXPECT_EQ(eph_.GetEphemerisType(), r.type);
        EXPECT_EQ(eph_.GetSVID(), r.decoded ? r.number : 2);
        ExpectGpsKept();
        // Restore PRN 2 for the next row.
        ASSERT_TRUE(DecodeExact(eph_, Ephem(0, Payload(-1, 2, GpsWords()))));
    }
}

TEST_F(CMultiSystemEPHEM1BTest, TypesFromSixUpAreRefused) {
    for (uint8_t type : {6, 7, 128, 255}) {
        SCOPED_TRACE(int(type));
        EXPECT_FALSE(DecodeExact(eph_, Ephem(1, Payload(type, 9, GpsWords() + Words32(40)))));
        EXPECT_EQ(eph_.GetEphemerisType(), type);
        EXPECT_EQ(eph_.GetSVID(), 2);
        ExpectGpsKept();
    }
}

TEST_F(CMultiSystemEPHEM1BTest, ShortGpsAndQzssBodiesAreRefused) {
    for (uint8_t type : {0, 5}) {
        SCOPED_TRACE(int(type));
        const std::string frame = Ephem(1, Payload(type, 7, GpsWords()));
        // Length field cut, then the frame handed over without its last payload byte.
        EXPECT_FALSE(DecodeExact(eph_, Ephem(1, Payload(type, 7, GpsWords().substr(0, 71)))));
        EXPECT_FALSE(DecodeExact(eph_, frame, kNameLength + 9 + 1 + 1 + 71));
        EXPECT_EQ(eph_.GetSVID(), 2);
        ExpectGpsKept();
    }
}

TEST_F(CMultiSystemEPHEM1BTest, DamagedFramesStayInsideTheirBytes) {
    const std::string frames[] = {
        Ephem(0, Payload(-1, 4, GpsWords())), Ephem(2, Payload(5, 4, GpsWords())),
        Ephem(1, Payload(1, 4, Words32(20))), Ephem(2, Payload(2, 4, Words32(8))),
        Ephem(2, Payload(4, 4, Words32(40))), Ephem(1, Payload(3, 4, Words32(12))),
    };
    for (const std::string& frame : frames) {
        const size_t payloadEnd = frame.size() - 7;
        CMultiSystemEPHEM1B eph;
        ForEachDamagedFrame(frame, [&](const char* data, int length) {
            bool decoded = false;
            EXPECT_NO_THROW(decoded = eph.Decode(data, length));
            if (size_t(length) < payloadEnd) {
                EXPECT_FALSE(decoded) << "length " << length;
            }
        });
    }
}
