/*
 * Checks how CQZTFlexIOPacket names its content by packet type, what SetData keeps when the source
 * is too long or null, that copies carry no bytes past their length, how SetBlockFrame lays out
 * and bounds a block frame, and that Release frees a fresh heap packet. Each test builds packets
 * through MakePacket or the setters and compares what the getters return.
 */
#include "flexio/CQZTFlexIOPacket.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/FrameWriter.h"
#include "tests/support/MakePacket.h"

// A Zeph name runs from a leading '[' through the first ']', with no zero byte before it. An NMEA
// name runs from a leading '$' to the first comma. A block name is the byte at offset 3 as two
// uppercase hex digits, also above 0x7F. The KD7730 name here is the two bytes after the sync,
// read in decimal: 0x04D2 gives 1234. A raw packet is named "00".
TEST(CQZTFlexIOPacket, NamesByType) {
    const std::string pvt = BuildFrame("[PVT1B]", {1, 2, 0, 0}, "abc");
    struct Case {
        const char* what;
        std::string bytes;
        int type;
        std::string name;
    };
    const Case cases[] = {
        {"reply line", "[OK]PING\r\n", PACKET_ZEPH, "[OK]"},
        {"binary frame", pvt, PACKET_ZEPH, "[PVT1B]"},
        {"text not starting with a bracket", "OK]PING\r\n", PACKET_ZEPH, ""},
        {"bracket never closed", "[OKPING\r\n", PACKET_ZEPH, ""},
        {"bracket closed only after a zero byte", std::string("[OK\0]", 5), PACKET_ZEPH, ""},
        {"GGA sentence", "$GPGGA,123519,4807.038,N*47\r\n", PACKET_NMEA, "$GPGGA"},
        {"sentence without a comma", "$GPGGA*47\r\n", PACKET_NMEA, ""},
        {"sentence not starting with $", "GPGGA,1\r\n", PACKET_NMEA, ""},
        {"block id", std::string("\x02\x99\x66\x0A\x04\x00", 6), PACKET_BLOCK, "0A"},
        {"block id above 0x7F", std::string("\x02\x99\x66\x81\x04\x00", 6), PACKET_BLOCK, "81"},
        {"KD7730 id", std::string("\x66\x99\x04\xD2", 4), PACKET_KD7730, "1234"},
        {"KD7730 without its sync", std::string("\x66\x98\x04\xD2", 4), PACKET_KD7730, ""},
        {"raw bytes", "[OK]PING\r\n", PACKET_RAW, "00"},
    };
    for (const Case& c : cases) EXPECT_EQ(MakePacket(c.bytes, c.type).GetName(), c.name) << c.what;
}

TEST(CQZTFlexIOPacket, TypeWithoutANamingRuleHasNoName) {
    // PACKET_BLOCK_ENCODED gets an empty name, even though these bytes would make a Zeph name.
    EXPECT_EQ(MakePacket("[OK]\r\n", PACKET_BLOCK_ENCODED).GetName(), "");
}

TEST(CQZTFlexIOPacket, OversizedDataKeepsTheFirst2048BytesAsRaw) {
    // The source is 2049 bytes with a 'y' at index 2047, so finding it kept shows the cut falls
    // right after the 2048th byte.
    std::string bytes(2049, 'x');
    bytes[2047] = 'y';
    CQZTFlexIOPacket packet;
    // An overlong source is refused with kErrorTooLong, yet the first 2048 bytes stay in the
    // packet, retyped as PACKET_RAW.
    EXPECT_EQ(packet.SetData(bytes.data(), unsigned(bytes.size()), PACKET_ZEPH), CQZTFlexIOPacket::kErrorTooLong);
    EXPECT_EQ(packet.GetType(), PACKET_RAW);
    EXPECT_EQ(packet.GetLength(), 2048);
    EXPECT_EQ(packet.GetData()[2047], 'y');
    // Exactly 2048 bytes is accepted and keeps the requested type.
    EXPECT_EQ(packet.SetData(bytes.data(), 2048, PACKET_ZEPH), 0);
    EXPECT_EQ(packet.GetType(), PACKET_ZEPH);
}

TEST(CQZTFlexIOPacket, NullSourceLeavesThePacketEmpty) {
    CQZTFlexIOPacket packet = MakePacket("abc", PACKET_ZEPH);
    // A null source clears the packet rather than leaving "abc" in it: length 0 and type
    // PACKET_RAW.
    EXPECT_EQ(packet.SetData(nullptr, 10, PACKET_ZEPH), CQZTFlexIOPacket::kErrorBadSource);
    EXPECT_EQ(packet.GetLength(), 0);
    EXPECT_EQ(packet.GetType(), PACKET_RAW);
}

TEST(CQZTFlexIOPacket, CopyHasZeroBytesBehindItsMessage) {
    // The 2048 'z' bytes stay in the buffer behind the shorter message set next. A copy that took
    // the whole buffer would show them past index 10, which the loop below rules out.
    CQZTFlexIOPacket source = MakePacket(std::string(2048, 'z'), PACKET_ZEPH);
    source.SetData("0123456789", 10, PACKET_NMEA);
    source.SetSourceId(7);

    CQZTFlexIOPacket copy(source);
    EXPECT_EQ(copy.GetLength(), 10);
    EXPECT_EQ(copy.GetType(), PACKET_NMEA);
    EXPECT_EQ(copy.GetSourceId(), 7);
    EXPECT_EQ(std::string(copy.GetData(), 10), "0123456789");
    for (int i = 10; i < CQZTFlexIOPacket::kCapacity; ++i) ASSERT_EQ(copy.GetData()[i], 0) << i;

    // Assignment is checked over a packet that already holds 100 'q' bytes.
    CQZTFlexIOPacket assigned = MakePacket(std::string(100, 'q'), PACKET_RAW);
    assigned = source;
    EXPECT_EQ(assigned.GetLength(), 10);
    EXPECT_EQ(assigned.GetData()[10], 0);
}

TEST(CQZTFlexIOPacket, BlockFrameLayout) {
    CQZTFlexIOPacket packet;
    ASSERT_TRUE(packet.SetBlockFrame(0x21, "\x01\x02", 2, PACKET_BLOCK));
    const std::string expected("\x02\x99\x66\x21\x06\x00\x01\x02\x24\x03", 10);  // 21^06^00^01^02 = 24
    EXPECT_EQ(std::string(packet.GetData(), packet.GetLength()), expected);
    // The block name comes from the id byte, here 0x21 shown as "21".
    EXPECT_EQ(packet.GetName(), "21");

    // Framing adds eight bytes to the payload (2 become 10), so kMaxBlockPayload is the longest
    // payload that still fits in kCapacity, as the last check shows.
    const std::string tooLong(CQZTFlexIOPacket::kMaxBlockPayload + 1, 'a');
    EXPECT_FALSE(packet.SetBlockFrame(1, tooLong.data(), unsigned(tooLong.size()), PACKET_BLOCK));
    EXPECT_EQ(packet.GetLength(), 10) << "a refused frame leaves the packet as it was";
    const std::string longest(CQZTFlexIOPacket::kMaxBlockPayload, 'a');
    EXPECT_TRUE(packet.SetBlockFrame(1, longest.data(), unsigned(longest.size()), PACKET_BLOCK));
    EXPECT_EQ(packet.GetLength(), CQZTFlexIOPacket::kCapacity);
}

TEST(CQZTFlexIOPacket, ReleaseOfAFreshHeapPacketDeletesIt) {
    // A packet made with new and never shared is freed by a single Release, which returns 0.
    auto* packet = new CQZTFlexIOPacket;
    EXPECT_EQ(packet->Release(), 0);  // the sanitizer build reports a leak if it was not deleted
}
