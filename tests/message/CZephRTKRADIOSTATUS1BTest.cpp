/*
 * Builds RTKRADIOSTATUS1B frames with the shared frame writer and checks what
 * CZephRTKRADIOSTATUS1B::Decode takes from them. A 29-byte payload with a distinct value in each
 * field lets every getter be matched to its wire position, and form 0 leaves the last byte unread.
 * Shorter payloads show that decoding reads only the bytes present and zeroes the rest. The length
 * field L and truncated or mutated frames then show where decoding stops.
 */
#include <gtest/gtest.h>

#include <string>

#include "message/CZephRTKRADIOSTATUS1B.h"
#include "tests/support/FrameMutation.h"
#include "tests/support/FrameWriter.h"

namespace {

std::string Radio(uint8_t form, const std::string& payload) {
    return BuildFrame("[RTKRADIOSTATUS1B]", FrameHeader{2201, 5000, form, 3}, payload);
}

bool RtkRadioDecode(CZephRTKRADIOSTATUS1B& m, const std::string& frame) {
    return m.Decode(frame.data(), int(frame.size()));
}

// All 29 payload bytes with distinct values.
std::string RtkRadioFullPayload() {
    PayloadBuilder b;
    b.U8(0x11).U8(4).U16(0x1234).U8(17).U16(87);
    b.U32(0xDEADBEEF).U8(0x55).U8(9).U16(0xAAAA);
    b.U8(2).U8(8).U16(4321).F32(1234.5f).F32(-45.25f).U8(3).U8(11);
    return b.Build();
}

TEST(CZephRTKRADIOSTATUS1BTest, Form1ReadsEveryField) {
    CZephRTKRADIOSTATUS1B m;
    const std::string payload = RtkRadioFullPayload();
    ASSERT_EQ(payload.size(), 29u);
    ASSERT_TRUE(RtkRadioDecode(m, Radio(1, payload)));
    EXPECT_EQ(m.GetForm(), 1);
    EXPECT_EQ(m.GetWeek(), 2201);
    EXPECT_EQ(m.GetFirstByte(), 0x11);
    EXPECT_EQ(m.GetRTKMode(), 4);
    EXPECT_EQ(m.GetNetworkId(), 0x1234);
    EXPECT_EQ(m.GetChannel(), 17);
    EXPECT_EQ(m.GetDataReceived(), 87);
    EXPECT_EQ(m.GetNumSatsCorr(), 9);
    EXPECT_EQ(m.GetConnectionStatus(), 2);
    EXPECT_EQ(m.GetRTKStatus(), 8);
    EXPECT_EQ(m.GetLocationNumber(), 4321);
    EXPECT_FLOAT_EQ(m.GetDistance(), 1234.5f);
    EXPECT_FLOAT_EQ(m.GetDirection(), -45.25f);
    EXPECT_EQ(m.GetConnectionType(), 3);
    EXPECT_EQ(m.GetNumSatsCorr2(), 11);
}

TEST(CZephRTKRADIOSTATUS1BTest, SecondSatelliteCountOnlyFromForm1Up) {
    const struct {
        uint8_t form;
        uint8_t count;
    } rows[] = {{0, 0}, {1, 11}, {2, 11}, {15, 11}};
    for (const auto& row : rows) {
        CZephRTKRADIOSTATUS1B m;
        ASSERT_TRUE(RtkRadioDecode(m, Radio(row.form, RtkRadioFullPayload())));
        EXPECT_EQ(m.GetNumSatsCorr2(), row.count) << "form " << int(row.form);
        EXPECT_EQ(m.GetConnectionType(), 3);
    }
}

TEST(CZephRTKRADIOSTATUS1BTest, ShortPayloadReadsOnlyTheBytesPresent) {
    CZephRTKRADIOSTATUS1B m;
    ASSERT_TRUE(RtkRadioDecode(m, Radio(1, RtkRadioFullPayload())));
    // Mode, network id and channel present; the frame's trailer follows and must not be read as fields.
    ASSERT_TRUE(RtkRadioDecode(m, Radio(1, RtkRadioFullPayload().substr(0, 5))));
    EXPECT_EQ(m.GetRTKMode(), 4);
    EXPECT_EQ(m.GetNetworkId(), 0x1234);
    EXPECT_EQ(m.GetChannel(), 17);
    // Fields past the fifth payload byte read zero rather than keeping the values from the full
    // frame decoded just before.
    EXPECT_EQ(m.GetDataReceived(), 0);
    EXPECT_EQ(m.GetRTKStatus(), 0);
    EXPECT_EQ(m.GetDistance(), 0.0f);
    EXPECT_EQ(m.GetNumSatsCorr2(), 0);

    // L = 9: an empty payload is still a frame.
    ASSERT_TRUE(RtkRadioDecode(m, Radio(1, "")));
    EXPECT_EQ(m.GetRTKMode(), 0);
    // L counts the nine header bytes plus the payload, so an empty payload gives exactly 9.
    EXPECT_EQ(m.GetLength(), 9);
}

TEST(CZephRTKRADIOSTATUS1BTest, LengthFieldBelowNineIsRefused) {
    std::string frame = Radio(1, RtkRadioFullPayload());
    frame[18] = 8;  // low byte of L behind the 18-byte name
    frame[19] = 0;
    CZephRTKRADIOSTATUS1B m;
    // An L of 8 cannot even cover the header bytes it counts, so Decode refuses and the fresh
    // object's fields stay at zero.
    EXPECT_FALSE(RtkRadioDecode(m, frame));
    EXPECT_EQ(m.GetRTKMode(), 0);
}

TEST(CZephRTKRADIOSTATUS1BTest, DamagedFramesStayInBounds) {
    for (uint8_t form : {0, 1}) {
        const std::string fixture = Radio(form, RtkRadioFullPayload());
        int truncations = 0;
        ForEachDamagedFrame(fixture, [&](const char* data, int length) {
            CZephRTKRADIOSTATUS1B m;
            const bool decoded = m.Decode(data, length);
            if (length < int(fixture.size())) {
                ++truncations;
                // A cut frame decodes once the 18-byte name and 9 header bytes are present, from
                // 27 bytes on, even though L still announces 38; the payload is then read only as
                // far as it reaches.
                EXPECT_EQ(decoded, length >= 18 + 9) << "truncated to " << length;
            }
        });
        // The mutation helper must offer as many truncated frames as the fixture has bytes.
        EXPECT_EQ(truncations, int(fixture.size()));
    }
}

}  // namespace
