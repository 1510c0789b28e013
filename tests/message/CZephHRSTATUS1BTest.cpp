/*
 * Tests how CZephHRSTATUS1B decodes a status payload of 31 fixed bytes, optionally followed by a
 * 4-byte channel step, so L is 40 or 44. The header's form byte decides how the first 32-bit word
 * is read. Below form 2 the whole word serves as both satellite id and frequency; from form 2 on
 * it is split into a 10-bit id and a 21-bit frequency. Only forms 1 and above read the channel
 * step. Further tests cover length limits, truncation, refused frames keeping payload fields, and
 * damaged input from both fresh and reused objects.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "message/CZephHRSTATUS1B.h"
#include "tests/support/FrameMutation.h"
#include "tests/support/FrameWriter.h"

namespace {

// HrStatusPayload fields in wire order.
struct StatusValues {
    uint32_t word = 0;
    uint8_t beam = 0;
    uint8_t signalStatus = 0;
    float strength = 0, agc = 0, good = 0, idle = 0;
    uint32_t resync = 0;
    float freqOffset = 0;
    // Sits at payload offset 30; no test reads it back.
    uint8_t unused = 0xAA;
    uint32_t chStep = 0;
};

StatusValues Sample() {
    StatusValues v;
    // As a whole, 0x0657951C is 106403100. Split, it gives id 25 from the top 10 bits and
    // frequency 0x17951C = 1545500 from the low 21, and its set bit 21 is dropped. The float
    // values are exact in binary, so EXPECT_EQ on them holds.
    v.word = 0x0657951C;
    v.beam = 3;
    v.signalStatus = 0x42;
    v.strength = 172.5f;
    v.agc = -12.25f;
    v.good = 98.5f;
    v.idle = 1.75f;
    v.resync = 0x01020304;
    v.freqOffset = -315.125f;
    v.chStep = 0xCAFE1234;
    return v;
}

// The 31 bytes up to the unused byte, then the channel step when withChStep is set.
std::string HrStatusPayload(const StatusValues& v, bool withChStep) {
    // Offsets: word 0, beam 4, signal status 5, the four floats 6 to 21, resync 22, frequency
    // offset 26, unused 30, channel step 31.
    PayloadBuilder b;
    b.U32(v.word).U8(v.beam).U8(v.signalStatus).F32(v.strength).F32(v.agc).F32(v.good).F32(v.idle);
    b.U32(v.resync).F32(v.freqOffset).U8(v.unused);
    if (withChStep) b.U32(v.chStep);
    return b.Build();
}

std::string HrStatusFrame(uint8_t form, const std::string& payload, uint16_t week = 2300) {
    // The form comes from the caller because it steers decoding; time of week is 86400000 and time
    // quality is 7.
    return BuildFrame("[HRSTATUS1B]", {week, 86400000, form, 7}, payload);
}

bool HrStatusDecodeFrame(CZephHRSTATUS1B& message, const std::string& frame) {
    return message.Decode(frame.data(), int(frame.size()));
}

TEST(CZephHRSTATUS1B, NewObjectHasNameAndZeroFields) {
    const CZephHRSTATUS1B message;
    EXPECT_STREQ(message.GetFrameName(), "[HRSTATUS1B]");
    EXPECT_EQ(message.GetSatelliteId(), 0u);
    EXPECT_EQ(message.GetFrequency(), 0u);
    EXPECT_EQ(message.GetChStep(), 0u);
    EXPECT_EQ(message.GetStrength(), 0.0f);
}

TEST(CZephHRSTATUS1B, FormOneDecodesEveryField) {
    const StatusValues v = Sample();
    CZephHRSTATUS1B message;
    ASSERT_TRUE(HrStatusDecodeFrame(message, HrStatusFrame(1, HrStatusPayload(v, true), 2301)));
    // L = 9 + 35 when the channel step is present.
    EXPECT_EQ(message.GetLength(), 44);
    EXPECT_EQ(message.GetWeek(), 2301);
    EXPECT_EQ(message.GetTowMs(), 86400000u);
    EXPECT_EQ(message.GetForm(), 1);
    EXPECT_EQ(message.GetTimeQuality(), 7);
    // Form 1 uses the unsplit word for both getters.
    EXPECT_EQ(message.GetSatelliteId(), 106403100u);
    EXPECT_EQ(message.GetFrequency(), 106403100u);
    EXPECT_EQ(message.GetBeam(), 3);
    EXPECT_EQ(message.GetSignalStatus(), 0x42);
    EXPECT_EQ(message.GetStrength(), 172.5f);
    EXPECT_EQ(message.GetAgc(), -12.25f);
    EXPECT_EQ(message.GetGood(), 98.5f);
    EXPECT_EQ(message.GetIdle(), 1.75f);
    EXPECT_EQ(message.GetResync(), 0x01020304u);
    EXPECT_EQ(message.GetFreqOffset(), -315.125f);
    // Taken from payload offset 31, behind the unused byte.
    EXPECT_EQ(message.GetChStep(), 0xCAFE1234u);
}

TEST(CZephHRSTATUS1B, FirstWordIsSplitFromFormTwoOn) {
    struct Case {
        uint8_t form;
        uint32_t word;
        uint32_t satelliteId;
        uint32_t frequency;
    };
    // From form 2 on, the id is word >> 22 (at most 1023) and the frequency is word & 0x1FFFFF.
    // Form 15 shows that every higher form splits, and 0xFFFFFFFF yields both maxima.
    const Case cases[] = {
        {0, 0x0657951C, 106403100, 106403100},
        {1, 0x0657951C, 106403100, 106403100},
        {2, 0x0657951C, 25, 1545500},
        {3, 0x0657951C, 25, 1545500},
        {15, 0x0657951C, 25, 1545500},
        // Bit 21 belongs to neither field.
        {2, 0x00200000, 0, 0},
        {2, 0xFFFFFFFF, 1023, 0x1FFFFF},
        {2, 0xFFC00000, 1023, 0},
        {2, 0x001FFFFF, 0, 0x1FFFFF},
    };
    for (const Case& c : cases) {
        StatusValues v = Sample();
        v.word = c.word;
        CZephHRSTATUS1B message;
        ASSERT_TRUE(HrStatusDecodeFrame(message, HrStatusFrame(c.form, HrStatusPayload(v, true)))) << int(c.form);
        EXPECT_EQ(message.GetSatelliteId(), c.satelliteId) << int(c.form) << " " << std::hex << c.word;
        EXPECT_EQ(message.GetFrequency(), c.frequency) << int(c.form) << " " << std::hex << c.word;
    }
}

TEST(CZephHRSTATUS1B, ChannelStepDependsOnFormAndLength) {
    struct Case {
        uint8_t form;
        bool withChStep;
        uint32_t chStep;
    };
    // The step is read only when the form is at least 1 and L reaches 44; in every case the
    // frequency offset before it decodes unchanged.
    const Case cases[] = {
        {0, false, 0},          // L = 40
        {0, true, 0},           // form 0 never reads it, even when present
        {1, false, 0},          // L = 40: not in the frame
        {1, true, 0xCAFE1234},  // L = 44
        {2, false, 0},          // L = 40
        {2, true, 0xCAFE1234},  // L = 44
    };
    for (const Case& c : cases) {
        CZephHRSTATUS1B message;
        const std::string payload = HrStatusPayload(Sample(), c.withChStep);
        ASSERT_TRUE(HrStatusDecodeFrame(message, HrStatusFrame(c.form, payload))) << int(c.form) << " " << c.withChStep;
        EXPECT_EQ(message.GetLength(), 9 + payload.size());
        EXPECT_EQ(message.GetChStep(), c.chStep) << int(c.form) << " " << c.withChStep;
        EXPECT_EQ(message.GetFreqOffset(), -315.125f);
    }
}

TEST(CZephHRSTATUS1B, ChannelStepNeedsAllFourBytes) {
    // L = 41 to 43: the step is not all in the frame, so it stays 0.
    for (int extra = 1; extra <= 3; ++extra) {
        // One to three filler bytes give L = 41 to 43. That passes the 40-byte minimum but is too
        // short for the whole step.
        const std::string payload = HrStatusPayload(Sample(), false) + std::string(size_t(extra), '\x7F');
        CZephHRSTATUS1B message;
        ASSERT_TRUE(HrStatusDecodeFrame(message, HrStatusFrame(1, payload))) << extra;
        EXPECT_EQ(message.GetLength(), 40 + extra);
        EXPECT_EQ(message.GetChStep(), 0u) << extra;
    }
}

TEST(CZephHRSTATUS1B, LengthBelowFortyIsRefused) {
    const std::string full = HrStatusPayload(Sample(), false);
    for (uint8_t form : {0, 1, 2}) {
        // L = 39, then the empty payload.
        for (size_t size : {full.size() - 1, size_t(0)}) {
            CZephHRSTATUS1B message;
            // A 30-byte payload gives L = 39, and an empty one gives L = 9; both are refused for
            // every form.
            EXPECT_FALSE(HrStatusDecodeFrame(message, HrStatusFrame(form, full.substr(0, size)))) << int(form) << " " << size;
            EXPECT_EQ(message.GetLength(), 9 + size);
        }
    }
}

TEST(CZephHRSTATUS1B, EveryTruncationShortOfThePayloadIsRefused) {
    const size_t name = std::strlen("[HRSTATUS1B]");
    for (uint8_t form : {0, 1, 2}) {
        for (bool withChStep : {false, true}) {
            const std::string frame = HrStatusFrame(form, HrStatusPayload(Sample(), withChStep));
            // With the step present, prefixes ending 31 to 34 bytes into the payload are refused
            // even though 40 is met, because L claims 44 and the buffer must cover it.
            const size_t payloadEnd = name + kFrameHeaderSize + (withChStep ? 35 : 31);
            for (size_t size = 0; size <= frame.size(); ++size) {
                CZephHRSTATUS1B message;
                EXPECT_EQ(HrStatusDecodeFrame(message, frame.substr(0, size)), size >= payloadEnd)
                    << int(form) << " " << withChStep << " " << size;
            }
        }
    }
}

TEST(CZephHRSTATUS1B, LengthFieldBoundsThePayload) {
    // With L = 43 the fourth channel-step byte lies behind the payload and must not be read.
    std::string frame = HrStatusFrame(1, HrStatusPayload(Sample(), true));
    const size_t name = std::strlen("[HRSTATUS1B]");
    // Overwrites the length byte that follows the name; the frame still holds all four step bytes,
    // but only three fall inside L.
    frame[name] = char(43);
    CZephHRSTATUS1B message;
    ASSERT_TRUE(HrStatusDecodeFrame(message, frame));
    EXPECT_EQ(message.GetLength(), 43);
    EXPECT_EQ(message.GetChStep(), 0u);
}

TEST(CZephHRSTATUS1B, RefusedFrameKeepsPayloadFields) {
    CZephHRSTATUS1B message;
    ASSERT_TRUE(HrStatusDecodeFrame(message, HrStatusFrame(2, HrStatusPayload(Sample(), true), 2301)));

    StatusValues other = Sample();
    other.word = 0x12345678;
    other.beam = 9;
    other.strength = 1.0f;
    other.chStep = 7;
    std::string shortPayload = HrStatusPayload(other, false);
    shortPayload.pop_back();
    // The shortened payload is 30 bytes, so L = 39 and the frame is refused.
    EXPECT_FALSE(HrStatusDecodeFrame(message, HrStatusFrame(1, shortPayload, 2400)));

    // The header follows the refused frame; the payload fields keep the last good one.
    EXPECT_EQ(message.GetWeek(), 2400);
    EXPECT_EQ(message.GetForm(), 1);
    // These are the first frame's form-2 split values although GetForm now reports 1, so the split
    // is stored at decode time and not recomputed from the current form.
    EXPECT_EQ(message.GetSatelliteId(), 25u);
    EXPECT_EQ(message.GetFrequency(), 1545500u);
    EXPECT_EQ(message.GetBeam(), 3);
    EXPECT_EQ(message.GetStrength(), 172.5f);
    EXPECT_EQ(message.GetChStep(), 0xCAFE1234u);
}

TEST(CZephHRSTATUS1B, RedecodingReplacesEveryField) {
    CZephHRSTATUS1B message;
    ASSERT_TRUE(HrStatusDecodeFrame(message, HrStatusFrame(1, HrStatusPayload(Sample(), true))));
    StatusValues v;
    v.word = 0x00400001;
    v.beam = 1;
    v.unused = 0;
    // This frame has no step and zero floats. The step drops to 0 instead of keeping 0xCAFE1234,
    // and 0x00400001 splits to id 1 and frequency 1.
    ASSERT_TRUE(HrStatusDecodeFrame(message, HrStatusFrame(2, HrStatusPayload(v, false))));
    EXPECT_EQ(message.GetSatelliteId(), 1u);
    EXPECT_EQ(message.GetFrequency(), 1u);
    EXPECT_EQ(message.GetBeam(), 1);
    EXPECT_EQ(message.GetSignalStatus(), 0);
    EXPECT_EQ(message.GetAgc(), 0.0f);
    EXPECT_EQ(message.GetResync(), 0u);
    EXPECT_EQ(message.GetChStep(), 0u);
}

TEST(CZephHRSTATUS1B, DamagedFramesNeverEscapeDecode) {
    std::vector<std::string> fixtures;
    for (uint8_t form : {0, 1, 2}) {
        fixtures.push_back(HrStatusFrame(form, HrStatusPayload(Sample(), false)));
        fixtures.push_back(HrStatusFrame(form, HrStatusPayload(Sample(), true)));
    }
    for (const std::string& frame : fixtures) {
        CZephHRSTATUS1B reused;
        ForEachDamagedFrame(frame, [&](const char* data, int length) {
            CZephHRSTATUS1B fresh;
            for (CZephHRSTATUS1B* message : {&fresh, &reused}) {
                bool decoded = false;
                ASSERT_NO_THROW(decoded = message->Decode(data, length)) << length;
                if (decoded) {
                    // Any accepted frame must meet the 40-byte minimum, keep split values within
                    // their bit widths, and leave the step at 0 for form 0.
                    EXPECT_GE(message->GetLength(), 40) << length;
                    if (message->GetForm() >= 2) {
                        EXPECT_LE(message->GetFrequency(), 0x1FFFFFu);
                        EXPECT_LE(message->GetSatelliteId(), 1023u);
                    }
                    if (message->GetForm() == 0) {
                        EXPECT_EQ(message->GetChStep(), 0u);
                    }
                }
            }
        });
    }
}

}  // namespace
