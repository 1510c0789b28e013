/*
 * Tests CZephRTKSTATUS1B against two payload layouts built from one set of field values. Form 1
 * gives the compact layout: the two modes share a byte, the satellite counts are single bytes, and
 * a flag byte selects which of three groups of ambiguity masks follow. Forms 0, 2 and 15, as
 * tested, give the full layout, with wider fields and only the first system's masks. The tests
 * trace each getter to its field, check which masks are cleared or kept between decodes, and fix
 * the smallest L each layout accepts. A refused frame updates only the header fields, and a cut
 * frame decodes only while its whole payload remains.
 */
#include <gtest/gtest.h>

#include <string>

#include "message/CZephRTKSTATUS1B.h"
#include "tests/support/FrameMutation.h"
#include "tests/support/FrameWriter.h"

namespace {

// Payload fields in wire order, shared by both forms; masks indexed [system][L1, L2, WL].
struct Rtk1Values {
    // The defaults fit the compact layout, with modes below 16 and counts below 256, so one set of
    // values serves both builders.
    uint8_t navStatus = 3;
    uint8_t posSolMode = 0x0A;
    uint8_t dgpsMode = 0x05;
    uint16_t refStnId = 1023;
    uint16_t numSatTrackBase = 11;
    uint16_t numSatTrackRover = 12;
    uint16_t numUsedL1 = 9;
    uint16_t numUsedL2 = 8;
    uint16_t searchFlag = 0xBEEF;
    uint32_t searchDuration = 0x01020304;
    // 0x13 sets the three flag bits 0x01, 0x02 and 0x10, so a compact frame carries all nine mask
    // words by default.
    uint8_t maskFlags = 0x13;
    // The high bit in the third system's first mask checks that all 32 bits survive.
    uint32_t masks[3][3] = {{0x11, 0x12, 0x13}, {0x21, 0x22, 0x23}, {0x80000031, 0x32, 0x33}};
    int32_t baseN = -2048 * 150;
    int32_t baseE = 2048 * 75 + 1;
    int32_t baseU = -3;
    uint16_t corrAge = 250;
};

std::string Rtk1CompactPayload(const Rtk1Values& v) {
    PayloadBuilder b;
    // posSolMode goes in the high nibble and dgpsMode in the low one, so 0x0A and 0x05 give the
    // byte 0xA5.
    b.U8(v.navStatus).U8(uint32_t(v.posSolMode << 4 | v.dgpsMode)).U16(v.refStnId);
    b.U8(v.numSatTrackBase).U8(v.numSatTrackRover).U8(v.numUsedL1).U8(v.numUsedL2);
    b.U16(v.searchFlag).U32(v.searchDuration).U8(v.maskFlags);
    // Each system's flag bit, in the order the groups are written; a group whose bit is clear is
    // left out of the payload entirely.
    const uint8_t flagBits[3] = {0x01, 0x02, 0x10};
    for (int system = 0; system < 3; ++system) {
        if (v.maskFlags & flagBits[system]) {
            for (uint32_t mask : v.masks[system]) b.U32(mask);
        }
    }
    // Without masks the compact payload is 29 bytes: 15 before the masks and 14 after them. Each
    // present group adds 12, so all three give 65.
    b.U32(uint32_t(v.baseN)).U32(uint32_t(v.baseE)).U32(uint32_t(v.baseU)).U16(v.corrAge);
    return b.Build();
}

std::string Rtk1FullPayload(const Rtk1Values& v) {
    PayloadBuilder b;
    // Full layout: each mode has its own byte, the counts take two bytes, there is no flag byte,
    // and only the first system's three masks follow, 45 bytes in all.
    b.U8(v.navStatus).U8(v.posSolMode).U8(v.dgpsMode).U16(v.refStnId);
    b.U16(v.numSatTrackBase).U16(v.numSatTrackRover).U16(v.numUsedL1).U16(v.numUsedL2);
    b.U16(v.searchFlag).U32(v.searchDuration);
    for (uint32_t mask : v.masks[0]) b.U32(mask);
    b.U32(uint32_t(v.baseN)).U32(uint32_t(v.baseE)).U32(uint32_t(v.baseU)).U16(v.corrAge);
    return b.Build();
}

std::string Rtk1Frame(uint8_t form, const std::string& payload) {
    return BuildFrame("[RTKSTATUS1B]", FrameHeader{2300, 302400000, form, 2}, payload);
}

bool Rtk1Decode(CZephRTKSTATUS1B& m, const std::string& frame) {
    return m.Decode(frame.data(), int(frame.size()));
}

void ExpectCommonFields(const CZephRTKSTATUS1B& m, const Rtk1Values& v) {
    EXPECT_EQ(m.GetNavStatus(), v.navStatus);
    EXPECT_EQ(m.GetPosSolMode(), v.posSolMode);
    EXPECT_EQ(m.GetDGPSMode(), v.dgpsMode);
    EXPECT_EQ(m.GetRefStnID(), v.refStnId);
    EXPECT_EQ(m.GetNumSatTrackBase(), v.numSatTrackBase);
    EXPECT_EQ(m.GetNumSatTrackRover(), v.numSatTrackRover);
    EXPECT_EQ(m.GetNumUsedL1(), v.numUsedL1);
    EXPECT_EQ(m.GetNumUsedL2(), v.numUsedL2);
    EXPECT_EQ(m.GetSearchFlag(), v.searchFlag);
    EXPECT_EQ(m.GetSearchDuration(), v.searchDuration);
    EXPECT_EQ(m.GetBaseN(), v.baseN);
    EXPECT_EQ(m.GetBaseE(), v.baseE);
    EXPECT_EQ(m.GetBaseU(), v.baseU);
    EXPECT_EQ(m.GetCorrAge(), v.corrAge);
}

TEST(CZephRTKSTATUS1BTest, CompactFrameWithEveryMaskGroup) {
    const Rtk1Values v;
    const std::string payload = Rtk1CompactPayload(v);
    ASSERT_EQ(payload.size(), 65u);  // 9 mask words
    CZephRTKSTATUS1B m;
    ASSERT_TRUE(Rtk1Decode(m, Rtk1Frame(1, payload)));
    // 9 header bytes plus the 65-byte payload.
    EXPECT_EQ(m.GetLength(), 74);
    EXPECT_EQ(m.IsCompact(), 1);
    ExpectCommonFields(m, v);
    for (int system = 0; system < 3; ++system) {
        EXPECT_EQ(m.GetL1AmbMask(system), v.masks[system][0]) << system;
        EXPECT_EQ(m.GetL2AmbMask(system), v.masks[system][1]) << system;
        EXPECT_EQ(m.GetWLAmbMask(system), v.masks[system][2]) << system;
    }
}

TEST(CZephRTKSTATUS1BTest, AbsentMaskGroupsReadZero) {
    // Each row: flags, and which systems' masks are expected to be present.
    const struct {
        uint8_t flags;
        bool present[3];
    } cases[] = {
        {0x00, {false, false, false}}, {0x01, {true, false, false}}, {0x02, {false, true, false}},
        {0x10, {false, false, true}},  {0x12, {false, true, true}},  {0xEC, {false, false, false}},
    };
    // 0xEC sets every bit except 0x01, 0x02 and 0x10, so those other flag bits select no group.
    for (const auto& c : cases) {
        CZephRTKSTATUS1B m;
        // A frame with every group first, so that stale masks would show.
        ASSERT_TRUE(Rtk1Decode(m, Rtk1Frame(1, Rtk1CompactPayload(Rtk1Values{}))));
        Rtk1Values v;
        v.maskFlags = c.flags;
        ASSERT_TRUE(Rtk1Decode(m, Rtk1Frame(1, Rtk1CompactPayload(v)))) << int(c.flags);
        ExpectCommonFields(m, v);
        for (int system = 0; system < 3; ++system) {
            // In a compact frame, a group whose flag is clear reads zero rather than the mask left
            // by the earlier frame.
            const uint32_t l1 = c.present[system] ? v.masks[system][0] : 0;
            EXPECT_EQ(m.GetL1AmbMask(system), l1) << int(c.flags) << " " << system;
            EXPECT_EQ(m.GetL2AmbMask(system), c.present[system] ? v.masks[system][1] : 0);
            EXPECT_EQ(m.GetWLAmbMask(system), c.present[system] ? v.masks[system][2] : 0);
        }
    }
}

TEST(CZephRTKSTATUS1BTest, CompactFrameWithoutMasksIs29PayloadBytes) {
    Rtk1Values v;
    v.maskFlags = 0;
    const std::string payload = Rtk1CompactPayload(v);
    EXPECT_EQ(payload.size(), 29u);
    CZephRTKSTATUS1B m;
    ASSERT_TRUE(Rtk1Decode(m, Rtk1Frame(1, payload)));
    EXPECT_EQ(m.GetLength(), 38);
    ExpectCommonFields(m, v);
}

TEST(CZephRTKSTATUS1BTest, SystemNumberOutsideTheThreeGivesZero) {
    CZephRTKSTATUS1B m;
    ASSERT_TRUE(Rtk1Decode(m, Rtk1Frame(1, Rtk1CompactPayload(Rtk1Values{}))));
    // Systems are numbered 0 to 2; any other number, whether negative or above the range, yields 0
    // instead of failing.
    for (int system : {3, -1, 255}) {
        EXPECT_EQ(m.GetL1AmbMask(system), 0u);
        EXPECT_EQ(m.GetL2AmbMask(system), 0u);
        EXPECT_EQ(m.GetWLAmbMask(system), 0u);
    }
}

TEST(CZephRTKSTATUS1BTest, FullFrameOfAnyFormButOne) {
    // Forms 0, 2 and 15 all select the full layout.
    for (uint8_t form : {0, 2, 15}) {
        Rtk1Values v;
        v.posSolMode = 0xC7;  // a whole byte of its own in this form
        v.dgpsMode = 0x91;
        // 0x1234 and 0xFFFF need the full layout's two-byte counts.
        v.numSatTrackBase = 0x1234;
        v.numUsedL2 = 0xFFFF;
        const std::string payload = Rtk1FullPayload(v);
        ASSERT_EQ(payload.size(), 45u);
        CZephRTKSTATUS1B m;
        ASSERT_TRUE(Rtk1Decode(m, Rtk1Frame(form, payload))) << int(form);
        EXPECT_EQ(m.IsCompact(), 0);
        ExpectCommonFields(m, v);
        EXPECT_EQ(m.GetL1AmbMask(0), v.masks[0][0]);
        EXPECT_EQ(m.GetL2AmbMask(0), v.masks[0][1]);
        EXPECT_EQ(m.GetWLAmbMask(0), v.masks[0][2]);
        // This object has decoded only a full frame, so systems 1 and 2 have no masks.
        EXPECT_EQ(m.GetL1AmbMask(1), 0u);
        EXPECT_EQ(m.GetWLAmbMask(2), 0u);
    }
}

TEST(CZephRTKSTATUS1BTest, FullAfterCompactReadsItsOwnModesAndKeepsOtherSystemsMasks) {
    CZephRTKSTATUS1B m;
    const Rtk1Values compact;
    ASSERT_TRUE(Rtk1Decode(m, Rtk1Frame(1, Rtk1CompactPayload(compact))));
    Rtk1Values full;
    full.posSolMode = 0x42;
    full.dgpsMode = 0x07;
    full.masks[0][0] = 0xAAAA0000;
    ASSERT_TRUE(Rtk1Decode(m, Rtk1Frame(0, Rtk1FullPayload(full))));
    EXPECT_EQ(m.IsCompact(), 0);
    // Each mode is read from its own byte in the full layout, not from the nibbles of the earlier
    // compact frame.
    EXPECT_EQ(m.GetPosSolMode(), 0x42);
    EXPECT_EQ(m.GetDGPSMode(), 0x07);
    // The full frame replaces system 0's masks but, unlike a compact frame with clear flags, does
    // not zero the other systems.
    EXPECT_EQ(m.GetL1AmbMask(0), 0xAAAA0000u);
    // The full form carries no GLONASS or SBAS masks.
    EXPECT_EQ(m.GetL2AmbMask(1), compact.masks[1][1]);
    EXPECT_EQ(m.GetWLAmbMask(2), compact.masks[2][2]);
}

TEST(CZephRTKSTATUS1BTest, LengthBoundaries) {
    Rtk1Values noMasks;
    noMasks.maskFlags = 0;
    const struct {
        const char* name;
        uint8_t form;
        std::string payload;
        int minimumLength;
    } cases[] = {
        {"compact without masks", 1, Rtk1CompactPayload(noMasks), 38},
        {"compact with 9 masks", 1, Rtk1CompactPayload(Rtk1Values{}), 74},
        {"full", 0, Rtk1FullPayload(Rtk1Values{}), 54},
    };
    for (const auto& c : cases) {
        // Each layout is tried one byte short of its minimum, at the minimum, and three bytes over
        // it. For example, compact without masks tries L = 37, 38 and 41.
        for (int length : {c.minimumLength - 1, c.minimumLength, c.minimumLength + 3}) {
            std::string payload = c.payload;
            // The payload is cut, or padded with 0x7E after its last field, so L equals length
            // while the mask flags stay unchanged. At L = 73 the flags still announce 36 mask
            // bytes, so one byte is missing.
            payload.resize(size_t(length - 9), '\x7E');
            CZephRTKSTATUS1B m;
            EXPECT_EQ(Rtk1Decode(m, Rtk1Frame(c.form, payload)), length >= c.minimumLength)
                << c.name << " L=" << length;
            // L is stored even when Decode refuses the frame.
            EXPECT_EQ(m.GetLength(), length);
        }
    }
}

TEST(CZephRTKSTATUS1BTest, RefusedFrameChangesOnlyTheHeader) {
    CZephRTKSTATUS1B m;
    const Rtk1Values v;
    ASSERT_TRUE(Rtk1Decode(m, Rtk1Frame(1, Rtk1CompactPayload(v))));
    // One byte short of the 45-byte full payload, so L is 53 against the 54 the full layout needs.
    std::string shortPayload = Rtk1FullPayload(Rtk1Values{});
    shortPayload.pop_back();
    const std::string bad = BuildFrame("[RTKSTATUS1B]", FrameHeader{77, 88, 0, 9}, shortPayload);
    EXPECT_FALSE(Rtk1Decode(m, bad));
    // Week, time and form come from the refused frame, while IsCompact and every payload field
    // still reflect the compact frame decoded before it.
    EXPECT_EQ(m.GetWeek(), 77);
    EXPECT_EQ(m.GetTowMs(), 88u);
    EXPECT_EQ(m.GetForm(), 0);
    EXPECT_EQ(m.IsCompact(), 1);
    ExpectCommonFields(m, v);
    EXPECT_EQ(m.GetL1AmbMask(2), v.masks[2][0]);
}

TEST(CZephRTKSTATUS1BTest, TruncatedOrDamagedFramesNeverReadOutOfBounds) {
    Rtk1Values noMasks;
    noMasks.maskFlags = 0;
    const std::string fixtures[] = {Rtk1Frame(1, Rtk1CompactPayload(Rtk1Values{})), Rtk1Frame(1, Rtk1CompactPayload(noMasks)),
                                    Rtk1Frame(0, Rtk1FullPayload(Rtk1Values{}))};
    for (const std::string& fixture : fixtures) {
        // Decoding needs the whole payload but not the trailer: a cut that keeps every payload
        // byte succeeds, and any shorter one fails.
        const int needed = int(fixture.size()) - kFrameTrailerSize;
        ForEachDamagedFrame(fixture, [&](const char* data, int length) {
            CZephRTKSTATUS1B m;
            const bool decoded = m.Decode(data, length);
            if (length < int(fixture.size())) {
                EXPECT_EQ(decoded, length >= needed) << "truncated to " << length;
            }
        });
    }
}

}  // namespace
