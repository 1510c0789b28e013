/*
 * Checks the "[MBRTK1B]" moving-base decoder against frames built from a set of known field
 * values. MovingBasePayload lays a Values out in wire order, Mbrtk wraps that payload in a named
 * frame with a header, and MovingBaseDecode passes the bytes to CZephMBRTK1B::Decode. Float maps
 * the eight floats back to their getters so tests can loop over them. The tests cover every field,
 * the status bits, the zeroing of non-finite floats, length limits, and refused or damaged frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "message/CZephMBRTK1B.h"
#include "tests/support/FrameMutation.h"
#include "tests/support/FrameWriter.h"

namespace {

// Defaults every test starts from; the floats are kept in the order they appear on the wire, not
// grouped by getter.
struct Values {
    uint32_t tow = 123456789;
    uint16_t baseId = 0x0ABC;
    uint8_t status = 0xB7;
    float f[8] = {271.5f, 0.25f, 1.5f, -2.75f, 0.125f, 3.5f, -4.5f, 0.0625f};  // wire order
    uint16_t rms[3] = {11, 22, 33};
    uint16_t rtkLatency = 450;
    uint16_t baseDPLatency = 1200;
};

// Builds the 49-byte payload: tow, base ID and status (7 bytes), five floats (20), three 16-bit
// RMS values (6), three more floats (12) and two latencies (4). The RMS values sit between float 4
// and float 5.
std::string MovingBasePayload(const Values& v) {
    PayloadBuilder b;
    b.U32(v.tow).U16(v.baseId).U8(v.status);
    for (int i = 0; i < 5; ++i) b.F32(v.f[i]);
    b.U16(v.rms[0]).U16(v.rms[1]).U16(v.rms[2]);
    for (int i = 5; i < 8; ++i) b.F32(v.f[i]);
    b.U16(v.rtkLatency).U16(v.baseDPLatency);
    return b.Build();
}

std::string Mbrtk(const std::string& payload) {
    return BuildFrame("[MBRTK1B]", FrameHeader{2202, 77}, payload);
}

bool MovingBaseDecode(CZephMBRTK1B& m, const std::string& frame) { return m.Decode(frame.data(), int(frame.size())); }

// Index i gives the getter for Values::f[i], so index 5 is north velocity, the first float after
// the RMS values; any index past 6 reads the up velocity.
float Float(const CZephMBRTK1B& m, int index) {
    switch (index) {
        case 0:
            return m.GetHeading();
        case 1:
            return m.GetHeadingRMS();
        case 2:
            return m.GetBaselineDN();
        case 3:
            return m.GetBaselineDE();
        case 4:
            return m.GetBaselineDU();
        case 5:
            return m.GetVelNorth();
        case 6:
            return m.GetVelEast();
        default:
            return m.GetVelUp();
    }
}

TEST(CZephMBRTK1BTest, ReadsEveryField) {
    const Values v;
    CZephMBRTK1B m;
    const std::string payload = MovingBasePayload(v);
    ASSERT_EQ(payload.size(), 49u);
    ASSERT_TRUE(MovingBaseDecode(m, Mbrtk(payload)));
    // L counts the 9 header bytes plus the 49-byte payload, giving 58.
    EXPECT_EQ(m.GetLength(), 58);
    EXPECT_EQ(m.GetTow(), 123456789u);
    EXPECT_EQ(m.GetBaseID(), 0x0ABC);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Float(m, i), v.f[i]) << "float " << i;
    EXPECT_EQ(m.GetRMSNorth(), 11);
    EXPECT_EQ(m.GetRMSEast(), 22);
    EXPECT_EQ(m.GetRMSUp(), 33);
    EXPECT_EQ(m.GetRTKLatency(), 450);
    EXPECT_EQ(m.GetBaseDPLatency(), 1200);
}

TEST(CZephMBRTK1BTest, StatusBits) {
    const struct {
        uint8_t status;
        bool navValid, is3D;
        uint8_t rtkMode, navMode;
        bool ambFixed;
    } rows[] = {
        {0x00, false, false, 0, 0, false}, {0x01, true, false, 0, 0, false},
        {0x02, false, true, 0, 0, false},  {0x0C, false, false, 3, 0, false},
        {0x04, false, false, 1, 0, false}, {0x70, false, false, 0, 7, false},
        {0x50, false, false, 0, 5, false}, {0x80, false, false, 0, 0, true},
        {0xFF, true, true, 3, 7, true},
    };
    // Each row changes only the status byte. The rows fix the layout: bit 0 is nav-valid and bit 1
    // is 3D. Bits 2–3 hold the RTK mode (0x0C gives 3, 0x04 gives 1), bits 4–6 the nav mode (0x70
    // gives 7), and bit 7 is ambiguity-fixed.
    for (const auto& row : rows) {
        Values v;
        v.status = row.status;
        CZephMBRTK1B m;
        ASSERT_TRUE(MovingBaseDecode(m, Mbrtk(MovingBasePayload(v))));
        SCOPED_TRACE(int(row.status));
        EXPECT_EQ(m.IsNavValid(), row.navValid);
        EXPECT_EQ(m.Is3D(), row.is3D);
        EXPECT_EQ(m.GetRTKMode(), row.rtkMode);
        EXPECT_EQ(m.GetNavMode(), row.navMode);
        EXPECT_EQ(m.IsAmbFixed(), row.ambFixed);
    }
}

TEST(CZephMBRTK1BTest, NonFiniteFloatsBecomeZero) {
    // IEEE 754 NaN patterns (quiet, negative, signalling) and positive and negative infinity.
    const uint32_t patterns[] = {0x7FC00000, 0xFFC00001, 0x7F800001, 0x7F800000, 0xFF800000};
    for (int i = 0; i < 8; ++i) {
        for (uint32_t bits : patterns) {
            Values v;
            std::memcpy(&v.f[i], &bits, sizeof bits);
            CZephMBRTK1B m;
            ASSERT_TRUE(MovingBaseDecode(m, Mbrtk(MovingBasePayload(v))));
            for (int j = 0; j < 8; ++j) {
                // Only the poisoned field may read 0; every other field must keep its default, so
                // the zeroing never spills onto a neighbour.
                const float expected = j == i ? 0.0f : Values{}.f[j];
                EXPECT_EQ(Float(m, j), expected)
                    << "field " << i << " bits " << std::hex << bits << " read " << j;
            }
        }
    }
    // Large finite values pass unchanged.
    Values v;
    // The largest float and the smallest negative denormal must pass unchanged, so only non-finite
    // values are replaced.
    v.f[0] = std::numeric_limits<float>::max();
    v.f[7] = -std::numeric_limits<float>::denorm_min();
    CZephMBRTK1B m;
    ASSERT_TRUE(MovingBaseDecode(m, Mbrtk(MovingBasePayload(v))));
    EXPECT_EQ(m.GetHeading(), std::numeric_limits<float>::max());
    EXPECT_EQ(m.GetVelUp(), -std::numeric_limits<float>::denorm_min());
}

TEST(CZephMBRTK1BTest, LengthBoundaries) {
    const std::string full = MovingBasePayload(Values{});
    CZephMBRTK1B m;
    EXPECT_FALSE(MovingBaseDecode(m, Mbrtk(full.substr(0, 48))));  // L = 57
    // GetLength reports 57 even though the frame was refused, so L is stored before the length
    // check fails; tow stays 0 on this fresh decoder.
    EXPECT_EQ(m.GetLength(), 57);
    EXPECT_EQ(m.GetTow(), 0u);
    EXPECT_TRUE(MovingBaseDecode(m, Mbrtk(full + "xyz")));  // longer frames are accepted
    // The last field is still read at its usual offset, so the three trailing bytes are ignored.
    EXPECT_EQ(m.GetBaseDPLatency(), 1200);
}

TEST(CZephMBRTK1BTest, RefusedFrameKeepsPayloadFields) {
    CZephMBRTK1B m;
    ASSERT_TRUE(MovingBaseDecode(m, Mbrtk(MovingBasePayload(Values{}))));
    Values other;
    other.tow = 1;
    other.rtkLatency = 2;
    const std::string frame = Mbrtk(MovingBasePayload(other));
    // L says 58 but the frame stops inside the payload.
    EXPECT_FALSE(m.Decode(frame.data(), int(frame.size()) - 7 - 3));
    // The refused frame's tow 1 and latency 2 must not overwrite the values stored from the
    // accepted frame.
    EXPECT_EQ(m.GetTow(), 123456789u);
    EXPECT_EQ(m.GetRTKLatency(), 450);
}

TEST(CZephMBRTK1BTest, DamagedFramesStayInBounds) {
    const std::string fixture = Mbrtk(MovingBasePayload(Values{}));
    int truncations = 0;
    // Each damaged variant gets a fresh decoder. A truncated one must decode exactly when it still
    // holds the 9-byte name and all 58 bytes that L counts.
    ForEachDamagedFrame(fixture, [&](const char* data, int length) {
        CZephMBRTK1B m;
        const bool decoded = m.Decode(data, length);
        if (length < int(fixture.size())) {
            ++truncations;
            EXPECT_EQ(decoded, length >= 9 + 58) << "truncated to " << length;
        } else if (decoded) {
            // An accepted damaged frame must still yield finite floats, because non-finite values
            // are zeroed.
            for (int j = 0; j < 8; ++j) EXPECT_TRUE(std::isfinite(Float(m, j)));
        }
    });
    // ForEachDamagedFrame must yield as many truncated frames as the fixture has bytes.
    EXPECT_EQ(truncations, int(fixture.size()));
}

}  // namespace
