#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>

#include "logtools/rinex/obsforge/CZephPVT2B.h"
#include "tests/support/ExactDecode.h"
#include "tests/support/FrameMutation.h"
#include "tests/support/FrameWriter.h"
#include "tests/support/TempFile.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Full layout: navigation valid at 48.5 N, 11.25 E, 520 m.
std::string FullPosition() {
    PayloadBuilder p;
    p.U8(1).U8(0).F64(48.5).F64(11.25).F32(520.0f).F32(47.0f);
    for (int i = 0; i < 9; ++i) p.F32(0.5f);  // deviations, DOPs, velocities
    p.U8(7).U32(0x7F).U8(7).U32(0x7F).U8(9).U8(2).U8(0).U16(0).U16(0);
    p.F32(0.0f).F32(0.0f).F32(0.0f);
    return p.Build();
}

// Compact layout with the second status byte, no mask groups: valid, 3-D, at -33.75 S, 151.25 E,
// 42.5 m.
std::string CompactPosition() {
    PayloadBuilder p;
    p.U8(0x05).U32(uint32_t(int32_t(-33.75 * 3600 * 2048))).U32(uint32_t(int32_t(151.25 * 3600 * 2048)));
    p.U8(0).U32(42500).U24(0).U16(0).U16(0).U16(0).U8(0).U8(0).U8(0).U24(0).U24(0).U24(0);
    p.U8(8).U8(0x10).U16(0).U16(0).U8(0).U8(1).U16(0).U16(0).U16(0);
    p.U8(0);  // no mask groups
    p.U8(0x11);
    return p.Build();
}

struct Trailer {
    int8_t signedByte;
    double values[3];
    uint8_t bytes[2];
};

std::string TrailerBytes(uint8_t form, const Trailer& t) {
    PayloadBuilder p;
    p.U8(uint8_t(t.signedByte)).F64(t.values[0]).F64(t.values[1]).F64(t.values[2]);
    if (form == 1) p.U8(t.bytes[0]).U8(t.bytes[1]);
    if (form == 2) p.U8(t.bytes[0]);
    return p.Build();
}

std::string Pvt2(uint8_t form, const std::string& payload) {
    return BuildFrame("[PVT2B]", {2250, 86400000, form, 2}, payload);
}

std::string Pvt2(uint8_t form, const Trailer& t) {
    return Pvt2(form, (form == 2 ? CompactPosition() : FullPosition()) + TrailerBytes(form, t));
}

}  // namespace

TEST(CZephPVT2BTest, TrailerOfEachForm) {
    struct Row {
        uint8_t form;
        Trailer trailer;
        Trailer expected;
    };
    const Row rows[] = {
        {0, {-5, {1.5, -2.25, 3e9}, {0, 0}}, {-5, {1.5, -2.25, 3e9}, {0, 0}}},
        {1, {127, {kNaN, 7.0, -kInf}, {0xAB, 0xCD}}, {127, {0.0, 7.0, 0.0}, {0xAB, 0xCD}}},
        {2, {-128, {kInf, -0.5, kNaN}, {0x42, 0}}, {-128, {0.0, -0.5, 0.0}, {0x42, 0}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(int(r.form));
        CZephPVT2B pvt;
        // A frame of another form first, so that bytes a form does not carry are seen cleared.
        ASSERT_TRUE(DecodeExact(pvt, Pvt2(1, Trailer{1, {1, 1, 1}, {0xEE, 0xEE}})));
        ASSERT_TRUE(DecodeExact(pvt, Pvt2(r.form, r.trailer)));
        EXPECT_EQ(pvt.GetTrailerSignedByte(), r.expected.signedByte);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(pvt.GetTrailerDouble(i), r.expected.values[i]) << i;
        EXPECT_EQ(pvt.GetTrailerByte(0), r.expected.bytes[0]);
        EXPECT_EQ(pvt.GetTrailerByte(1), r.expected.bytes[1]);
        EXPECT_EQ(pvt.GetTrailerDouble(3), 0.0);
        EXPECT_EQ(pvt.GetTrailerByte(2), 0);
        EXPECT_EQ(CZephPVT2B::TrailerSize(r.form), int(TrailerBytes(r.form, r.trailer).size()));
    }
}

TEST(CZephPVT2BTest, PositionOfEachForm) {
    struct Row {
        uint8_t form;
        bool compact;
        double lat, lon, height;
    };
    const Row rows[] = {
        {0, false, 48.5, 11.25, 520.0}, {1, false, 48.5, 11.25, 520.0}, {2, true, -33.75, 151.25, 42.5}};
    for (const Row& r : rows) {
        SCOPED_TRACE(int(r.form));
        CZephPVT2B pvt;
        ASSERT_TRUE(DecodeExact(pvt, Pvt2(r.form, Trailer{0, {0, 0, 0}, {0, 0}})));
        EXPECT_EQ(pvt.IsCompact(), r.compact);
        EXPECT_TRUE(pvt.IsNavValid());
        EXPECT_NEAR(pvt.GetLatitude(), r.lat, 1e-9);
        EXPECT_NEAR(pvt.GetLongitude(), r.lon, 1e-9);
        EXPECT_NEAR(pvt.GetHeight(), r.height, 1e-3);
        EXPECT_EQ(pvt.GetWeek(), 2250);
    }
}

TEST(CZephPVT2BTest, TrailerIsTheEndOfThePayload) {
    // Bytes between the position and the trailer are passed over.
    const Trailer t{-7, {10.0, 20.0, 30.0}, {1, 2}};
    CZephPVT2B pvt;
    ASSERT_TRUE(DecodeExact(pvt, Pvt2(1, FullPosition() + std::string(6, '\x77') + TrailerBytes(1, t))));
    EXPECT_EQ(pvt.GetTrailerSignedByte(), -7);
    EXPECT_EQ(pvt.GetTrailerDouble(2), 30.0);
    EXPECT_EQ(pvt.GetTrailerByte(1), 2);
}

TEST(CZephPVT2BTest, RefusesOtherNamesFormsAndCutFrames) {
    const Trailer t{3, {4.0, 5.0, 6.0}, {7, 8}};
    CZephPVT2B pvt;
    ASSERT_TRUE(DecodeExact(pvt, Pvt2(0, t)));

    const Trailer other{-1, {-1.0, -1.0, -1.0}, {9, 9}};
    const std::string pvt1 = BuildFrame("[PVT1B]", {2250, 0, 0, 0}, FullPosition() + TrailerBytes(0, other));
    EXPECT_FALSE(DecodeExact(pvt, pvt1));
    EXPECT_FALSE(DecodeExact(pvt, Pvt2(3, FullPosition() + TrailerBytes(1, other))));
    const std::string whole = Pvt2(0, other);
    // The position complete but the trailer's last byte missing.
    EXPECT_FALSE(DecodeExact(pvt, whole, whole.size() - 7 - 1));
    EXPECT_FALSE(DecodeExact(pvt, "[PVT2", 5));

    EXPECT_EQ(pvt.GetTrailerSignedByte(), 3);
    EXPECT_EQ(pvt.GetTrailerDouble(0), 4.0);
    EXPECT_STREQ(pvt.GetFrameName(), "[PVT2B]");
}

TEST(CZephPVT2BTest, ReadFromFileFindsPvt2Frames) {
    const Trailer t{12, {1.0, 2.0, 3.0}, {4, 5}};
    const std::string pvt1 = BuildFrame("[PVT1B]", {2250, 0, 0, 0}, FullPosition());
    TempFile log(pvt1 + Pvt2(1, t) + pvt1);
    FILE* file = log.OpenForReading();
    ASSERT_NE(file, nullptr);
    CZephPVT2B pvt;
    ASSERT_EQ(pvt.ReadFromFile(file, -1), 0);
    EXPECT_EQ(pvt.GetTrailerSignedByte(), 12);
    EXPECT_EQ(pvt.GetTrailerByte(1), 5);
    EXPECT_EQ(pvt.ReadFromFile(file, -1), kReadFrameEndOfFile);
}

TEST(CZephPVT2BTest, DamagedFramesStayInsideTheirBytes) {
    const Trailer t{1, {2.0, 3.0, 4.0}, {5, 6}};
    for (uint8_t form : {0, 1, 2}) {
        SCOPED_TRACE(int(form));
        const std::string frame = Pvt2(form, t);
        const size_t payloadEnd = frame.size() - 7;
        CZephPVT2B pvt;
        ForEachDamagedFrame(frame, [&](const char* data, int length) {
            bool decoded = false;
            EXPECT_NO_THROW(decoded = pvt.Decode(data, length));
            if (size_t(length) < payloadEnd) {
                EXPECT_FALSE(decoded) << "length " << length;
            }
        });
    }
}
