/*
 * Checks CreateFlexIOStreamProc. Each known parser kind gives a framer that, fed one stream
 * holding a ZEPH reply, a block frame and a KD7730 frame, frames only its own format. Unknown
 * kinds give null.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flexio/FlexIOStreamProcFactory.h"
#include "message/Crc.h"
#include "tests/flexio/FramerTestSupport.h"

namespace {

TEST(FlexIOStreamProcFactory, EachParserKindFramesItsOwnFormat) {
    const std::string zeph = "[OK]PING\r\n";
    const std::string block("\x02\x99\x66\x0A\x05\x00\x41\x4E\x03", 9);
    std::string kd("\x66\x99\x00\x01\x00\x02\xAA\xBB", 8);
    const uint16_t crc = CalcCrc16(kd.data(), kd.size());
    const std::string kdPacket = kd;
    // The CRC goes on high byte first. The expected KD7730 packet is kdPacket, without these two
    // bytes.
    kd += char(crc >> 8);
    kd += char(crc & 0xFF);
    const std::string stream = zeph + block + kd;

    struct Case {
        int kind;
        framer_test::Packet framed;
    };
    const Case cases[] = {
        {PARSER_ZEPH, {PACKET_ZEPH, zeph, "[OK]", 4}},
        {PARSER_BYTESTREAM, {PACKET_BLOCK, block, "0A", 4}},
        {PARSER_KD7730, {PACKET_KD7730, kdPacket, "1", 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        auto framer = CreateFlexIOStreamProc(c.kind, 4);
        ASSERT_NE(framer, nullptr);
        EXPECT_EQ(framer->Feed(stream.data(), int(stream.size())), FLEXIO_PACKETS_READY);
        std::vector<framer_test::Packet> framed;
        for (const auto& p : framer_test::Drain(*framer)) {
            // Raw packets are dropped, so the other formats' bytes, which this framer does not
            // frame, are ignored.
            if (p.type != PACKET_RAW) framed.push_back(p);
        }
        EXPECT_EQ(framed, std::vector<framer_test::Packet>{c.framed});
    }
    // Kinds outside the three known ones, here 3 and -1, give nullptr.
    EXPECT_EQ(CreateFlexIOStreamProc(3, 4), nullptr);
    EXPECT_EQ(CreateFlexIOStreamProc(-1, 4), nullptr);
}

}  // namespace
