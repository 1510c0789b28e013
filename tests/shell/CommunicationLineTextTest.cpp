#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "flexio/CQZTFlexIOPacket.h"
#include "model/ReceiverUpdate.h"
#include "shell/CommunicationLineText.h"

namespace {

CQZTFlexIOPacket Packet(const std::string& bytes, int type) {
    CQZTFlexIOPacket packet;
    packet.SetData(bytes.data(), static_cast<unsigned>(bytes.size()), type);
    return packet;
}

// The packet as the receiver model hands it on.
std::optional<std::string> ReceivedText(const CQZTFlexIOPacket& packet) {
    const std::string name = packet.GetName();
    return CommunicationLineText::ReceivedText(ReceiverUpdate{
        .name = name, .type = packet.GetType(), .data = packet.GetData(), .length = packet.GetLength()});
}

TEST(CommunicationLineText, NamesAReceivedPacketByItsType) {
    struct Case {
        const char* name;
        std::string bytes;
        int type;
        bool hasLine;
        std::string text;
    };
    const Case cases[] = {
        {"framed message", std::string("[PVT1B]\x10\x00", 9) + "payload*ABCD\r\n", PACKET_ZEPH, true,
         "[PVT1B]"},
        {"reply", "[OK]\r\n", PACKET_ZEPH, true, "[OK]"},
        {"NMEA", "$GPGGA,123519,4807.038,N*47\r\n", PACKET_NMEA, true, "$GPGGA"},
        {"NMEA without comma", "$GPGGA*47\r\n", PACKET_NMEA, false, ""},
        {"NMEA with a leading comma", ",GPGGA,1*47\r\n", PACKET_NMEA, false, ""},
        {"NMEA comma beyond a zero byte", std::string("$GPXYZ\0,1\r\n", 11), PACKET_NMEA, false, ""},
        {"block", "\x02\x99\x66\x01\x00\x00\x01\x03", PACKET_BLOCK, true, "DATA"},
        {"encoded block", "\x02\x99\x66\x01\x00\x00\x01\x03", PACKET_BLOCK_ENCODED, true, "DATA"},
        {"KD7730", "\x10\x20\x30", PACKET_KD7730, true, "DATA"},
        {"unframed", "garbage", PACKET_RAW, true, "DATA"},
    };
    for (const Case& c : cases) {
        const auto text = ReceivedText(Packet(c.bytes, c.type));
        ASSERT_EQ(text.has_value(), c.hasLine) << c.name;
        if (c.hasLine) {
            EXPECT_EQ(*text, c.text) << c.name;
        }
    }
}

TEST(CommunicationLineText, ReadsNoFurtherThanThePacketLength) {
    // Bytes behind the length must not count: here a comma that lies past the sentence.
    CQZTFlexIOPacket packet = Packet("$GPGGA,1*47", PACKET_NMEA);
    packet.SetLength(6);
    EXPECT_FALSE(ReceivedText(packet).has_value());
    packet.SetLength(7);
    EXPECT_EQ(ReceivedText(packet), "$GPGGA");
}

TEST(CommunicationLineText, NamesASentCommandByItsKeyword) {
    struct Case {
        std::string bytes;
        std::string text;
    };
    const Case cases[] = {
        {"[PING]\r\n", "[PING]"},
        {"[output]PVT1B,ONCE\r\n", "[OUTPUT]"},
        {"  [Version] \r\n", "[VERSION]"},
        {"[]\r\n", "[]\r\n"},
        {"[A]\r\n", "[A]"},
        {"no brackets\r\n", "no brackets\r\n"},
        {"ab]cd\r\n", "AB]"},
        {"a]\r\n", "a]\r\n"},
        {"]x[y]\r\n", "]x[y]\r\n"},
        {"[open only\r\n", "[open only\r\n"},
        {"[x][yz]\r\n", "[X]"},
        {std::string("[ping]\0[junk]", 13), "[PING]"},
        {std::string("x]\0", 3), "x]"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CommunicationLineText::SentText(c.bytes.data(), c.bytes.size()), c.text) << c.bytes;
    }
}

TEST(CommunicationLineText, SentTextStopsAtTheByteCount) {
    const std::string bytes = "[PING]\r\n[GARBAGE]";
    EXPECT_EQ(CommunicationLineText::SentText(bytes.data(), 8), "[PING]");
    EXPECT_EQ(CommunicationLineText::SentText(bytes.data(), 3), "[PI");
}

TEST(CommunicationLineText, FormatsTheLineWithCountAndTime) {
    struct Case {
        std::string text;
        int16_t count;
        TimeOfDay time;
        std::string line;
    };
    const Case cases[] = {
        {"[PING]", 8, {14, 3, 7}, "[PING],  8 bytes - 14:03:07"},
        {"$GPGGA", 72, {0, 0, 0}, "$GPGGA, 72 bytes - 00:00:00"},
        {"DATA", 2048, {23, 59, 59}, "DATA, 2048 bytes - 23:59:59"},
        {"[OK]", -1, {9, 5, 1}, "[OK] - 09:05:01"},
        {"[OK]", -2, {9, 5, 1}, "[OK], -2 bytes - 09:05:01"},
        {"100% %s", 3, {1, 2, 3}, "100% %s,  3 bytes - 01:02:03"},
    };
    for (const Case& c : cases) EXPECT_EQ(CommunicationLineText::Line(c.text, c.count, c.time), c.line);
}

}  // namespace
