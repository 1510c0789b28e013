/*
 * Tests a framer for a stream of frames made of two sync bytes, a big-endian id and length, a
 * payload, and a big-endian CRC-16 over all of those. Frames come out as KD7730 packets holding
 * the frame without its CRC and named by the id in decimal. Everything else comes out as RAW
 * packets of at most 2048 bytes. The shared helpers feed each input whole and in many splits and
 * require the same packets, so the framer's state must carry across Feed calls. Other tests cover
 * random and hostile streams, the source id, Clear, Flush and empty input.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "flexio/CQZTFlexIOKD7730StreamProc.h"
#include "message/Crc.h"
#include "tests/flexio/FramerTestSupport.h"

namespace {

using framer_test::ByteSource;
using framer_test::Drain;
using framer_test::FeedChunks;
using framer_test::JoinRaw;
using framer_test::Packet;
using framer_test::Vector;
using framer_test::WithByte;

constexpr int kKd7730StreamSourceId = 6;

Packet Kd7730StreamRaw(std::string bytes) { return {PACKET_RAW, std::move(bytes), "00", kKd7730StreamSourceId}; }
Packet Kd(std::string bytes, std::string name) {
    return {PACKET_KD7730, std::move(bytes), std::move(name), kKd7730StreamSourceId};
}

// The length field is a separate argument so tests can build headers whose length disagrees with
// what follows. For example id 1 and length 2 give 66 99 00 01 00 02.
std::string Kd7730StreamHeader(uint16_t id, uint16_t lengthField) {
    return std::string("\x66\x99", 2) + char(id >> 8) + char(id & 0xFF) + char(lengthField >> 8) +
           char(lengthField & 0xFF);
}

// High byte first, matching the frame's big-endian layout.
std::string Crc(std::string_view bytes) {
    const uint16_t crc = CalcCrc16(bytes.data(), bytes.size());
    return {char(crc >> 8), char(crc & 0xFF)};
}

// 66 99, id, length n, payload, CRC over all of it, both big-endian.
std::string Kd7730StreamFrame(uint16_t id, std::string_view payload) {
    const std::string counted = Kd7730StreamHeader(id, uint16_t(payload.size())) + std::string(payload);
    return counted + Crc(counted);
}

// What a frame's packet holds: the frame without its CRC.
std::string WithoutCrc(const std::string& frame) { return frame.substr(0, frame.size() - 2); }

// n bytes of every value except 66, so nothing built from them can start a frame.
std::string Kd7730StreamFiller(size_t n, int seed) { return framer_test::Filler(n, seed, "\x66"); }

// Each split gets a fresh framer, so state from one feeding cannot leak into the next.
framer_test::FramerMaker Kd7730StreamMaker() {
    return [] { return std::make_unique<CQZTFlexIOKD7730StreamProc>(kKd7730StreamSourceId); };
}

std::vector<Vector> Kd7730StreamVectors() {
    const std::string example = Kd7730StreamFrame(1, "\xAA\xBB");
    // The example frame is 10 bytes: 6 of header, 2 of payload and the CRC at indexes 8 (high) and
    // 9 (low). Each bad frame changes one CRC byte.
    const std::string badLow = WithByte(example, 9, char(example[9] ^ 1));
    const std::string badHigh = WithByte(example, 8, char(example[8] ^ 0x40));
    const std::string empty = Kd7730StreamFrame(5, "");
    // The payload is itself a valid-looking header, so the framer must trust the length field and
    // not resync inside a payload. Id 0x1234 is named "4660".
    const std::string holdingSync = Kd7730StreamFrame(0x1234, std::string("\x66\x99\x00\x01\x00\x02", 6));
    const std::string last = Kd7730StreamFrame(65535, Kd7730StreamFiller(30, 1));
    // A 1039-byte payload gives a 1045-byte packet, the largest frame the vectors accept.
    const std::string largest = Kd7730StreamFrame(300, Kd7730StreamFiller(1039, 2));
    // A length field of 1040 counts as no payload. The framer therefore reads the first two filler
    // bytes as the CRC, they do not match, and the whole run comes out raw.
    const std::string overlong = Kd7730StreamHeader(7, 1040) + Kd7730StreamFiller(1040, 3);
    // With no payload, the CRC covers only the header, so the packet is just the 6-byte header
    // named "9".
    const std::string noPayload = Kd7730StreamHeader(9, 0xFFFF) + Crc(Kd7730StreamHeader(9, 0xFFFF));
    // Holds no sync byte, so it splits only at the 2048-byte limit: 2048, 2048, then 904.
    const std::string noise = Kd7730StreamFiller(5000, 4);

    return {
        {"frame", example, {Kd(WithoutCrc(example), "1")}},
        {"wrong CRC low byte: the whole frame comes out raw", badLow, {Kd7730StreamRaw(badLow)}},
        {"wrong CRC high byte: the whole frame comes out raw", badHigh, {Kd7730StreamRaw(badHigh)}},
        {"length 0", empty, {Kd(WithoutCrc(empty), "5")}},
        {"sync broken by its second byte", "\x66\x41", {Kd7730StreamRaw("\x66\x41")}},
        {"stray bytes around a frame",
         "ab" + example + "cd",
         {Kd7730StreamRaw("ab"), Kd(WithoutCrc(example), "1"), Kd7730StreamRaw("cd")}},
        {"broken sync then a frame", "\x66\x41" + example, {Kd7730StreamRaw("\x66\x41"), Kd(WithoutCrc(example), "1")}},
        {"wrong CRC then a frame", badLow + example, {Kd7730StreamRaw(badLow), Kd(WithoutCrc(example), "1")}},
        {"payload holding sync bytes", holdingSync, {Kd(WithoutCrc(holdingSync), "4660")}},
        {"frames back to back",
         example + last + empty,
         {Kd(WithoutCrc(example), "1"), Kd(WithoutCrc(last), "65535"), Kd(WithoutCrc(empty), "5")}},
        {"payload of 1039 bytes", largest, {Kd(WithoutCrc(largest), "300")}},
        // A length field of 1040 or more announces no payload: its CRC is expected right after it.
        {"length field 1040 followed by its payload", overlong, {Kd7730StreamRaw(overlong)}},
        {"length field 0xFFFF followed by the header's CRC", noPayload, {Kd(WithoutCrc(noPayload), "9")}},
        {"frame cut short", example.substr(0, 7), {}},
        {"5000 bytes of noise in one call",
         noise,
         {Kd7730StreamRaw(noise.substr(0, 2048)), Kd7730StreamRaw(noise.substr(2048, 2048)), Kd7730StreamRaw(noise.substr(4096))}},
        {"mixed stream",
         "> " + example + Kd7730StreamFiller(100, 5) + badHigh + largest + noise.substr(0, 3000) + "\x66\x41" + last,
         {Kd7730StreamRaw("> "), Kd(WithoutCrc(example), "1"), Kd7730StreamRaw(Kd7730StreamFiller(100, 5) + badHigh), Kd(WithoutCrc(largest), "300"),
          Kd7730StreamRaw(noise.substr(0, 2048)), Kd7730StreamRaw(noise.substr(2048, 952) + "\x66\x41"), Kd(WithoutCrc(last), "65535")}},
    };
}

TEST(CQZTFlexIOKD7730StreamProc, VectorsGiveTheSamePacketsHoweverTheyAreSplit) {
    // CRC-16/XMODEM's check value, and the example frame of the format.
    ASSERT_EQ(CalcCrc16("123456789", 9), 0x31C3);
    ASSERT_EQ(Kd7730StreamFrame(1, "\xAA\xBB").substr(0, 8), std::string("\x66\x99\x00\x01\x00\x02\xAA\xBB", 8));
    // The overlong vector's first two payload bytes must not pass as the header's CRC.
    ASSERT_NE(Kd7730StreamFiller(2, 3), Crc(Kd7730StreamHeader(7, 1040)));
    framer_test::ExpectVectorsSameHoweverSplit(Kd7730StreamMaker(), Kd7730StreamVectors());
}

TEST(CQZTFlexIOKD7730StreamProc, FrameSplitAcrossCallsIsFinishedByTheCallThatEndsIt) {
    const std::string frame = Kd7730StreamFrame(1, "\xAA\xBB");
    CQZTFlexIOKD7730StreamProc framer(kKd7730StreamSourceId);
    framer_test::ExpectFinishedByTheCallThatEndsIt(framer, frame, 7, Kd(WithoutCrc(frame), "1"));
}

TEST(CQZTFlexIOKD7730StreamProc, FramesBetweenNoiseAreAllFound) {
    ByteSource source(17);
    std::string stream;
    std::vector<Packet> expected;
    // Builds 300 frames with random ids and payload lengths from 0 to 1039, each followed by 0 to
    // 19 noise bytes with no 66 that become one raw packet when present.
    for (int i = 0; i < 300; ++i) {
        // Payloads hold any byte, sync bytes included; the noise holds no 66.
        const uint16_t id = uint16_t(source.Next());
        const std::string frame = Kd7730StreamFrame(id, source.Bytes(source.Next() % 1040));
        const std::string noise = Kd7730StreamFiller(source.Next() % 20, i);
        stream += frame + noise;
        expected.push_back(Kd(WithoutCrc(frame), std::to_string(id)));
        if (!noise.empty()) expected.push_back(Kd7730StreamRaw(noise));
    }
    // Random chunks, plus sizes of 1, 64, 5000 and the whole stream at once, must all give the
    // same packets.
    framer_test::ExpectSameInRandomChunks(Kd7730StreamMaker(), stream, 5, {1, 64, 5000, stream.size()}, expected);
}

// Frames, frames with a wrong CRC, headers whose length fields lie, bare sync bytes and noise.
std::string Kd7730StreamHostileStream(uint32_t seed, size_t items) {
    ByteSource source(seed);
    std::string stream;
    for (size_t i = 0; i < items; ++i) {
        const std::string payload = source.Bytes(source.Next() % 200);
        const uint16_t id = uint16_t(source.Next());
        // Picks one of six items: a good frame, a frame with its last CRC byte changed, a header
        // with a random length, a header with a length from 1030 to 1049 around the 1040 limit,
        // one or two sync bytes alone, or a bare payload.
        switch (source.Next() % 6) {
            case 0:
                stream += Kd7730StreamFrame(id, payload);
                break;
            case 1: {
                const std::string frame = Kd7730StreamFrame(id, payload);
                stream += WithByte(frame, frame.size() - 1, char(frame.back() ^ 0x10));
                break;
            }
            case 2:
                stream += Kd7730StreamHeader(id, uint16_t(source.Next())) + payload;
                break;
            case 3:
                stream += Kd7730StreamHeader(id, uint16_t(1030 + source.Next() % 20)) + payload;
                break;
            case 4:
                stream += std::string("\x66\x99", 1 + source.Next() % 2);
                break;
            default:
                stream += payload;
                break;
        }
    }
    return stream;
}

// True when the packets' bytes appear in the stream in order, each frame's bytes contiguous and
// followed by their CRC.
bool InOrderWithin(const std::vector<Packet>& packets, const std::string& stream) {
    // A frame must appear as one block followed by its CRC. Raw bytes only need to appear in
    // order, so this is a subsequence check, not an exact match.
    size_t at = 0;
    for (const Packet& p : packets) {
        if (p.type == PACKET_KD7730) {
            const size_t found = stream.find(p.bytes + Crc(p.bytes), at);
            if (found == std::string::npos) return false;
            at = found + p.bytes.size() + 2;
            continue;
        }
        for (char c : p.bytes) {
            const size_t found = stream.find(c, at);
            if (found == std::string::npos) return false;
            at = found + 1;
        }
    }
    return true;
}

// Checks every frame packet against its own length field: 6 + field bytes when the field is 1 to
// 1039, else the 6-byte header alone. Chunked feeding is then compared with the whole-stream
// packets after JoinRaw.
TEST(CQZTFlexIOKD7730StreamProc, HostileStreamStaysInBoundsAndSplitDoesNotMatter) {
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const std::string stream = Kd7730StreamHostileStream(seed, 2000);
        std::string error;
        CQZTFlexIOKD7730StreamProc whole(kKd7730StreamSourceId);
        const std::vector<Packet> packets = FeedChunks(whole, {stream}, &error);
        EXPECT_EQ(error, "");

        size_t frames = 0;
        for (const Packet& p : packets) {
            ASSERT_LE(p.bytes.size(), 2048u);
            if (p.type != PACKET_KD7730) {
                EXPECT_EQ(p.type, PACKET_RAW);
                continue;
            }
            ++frames;
            ASSERT_GE(p.bytes.size(), 6u);
            EXPECT_EQ(p.bytes.substr(0, 2), "\x66\x99");
            const size_t field = (uint8_t(p.bytes[4]) << 8) | uint8_t(p.bytes[5]);
            EXPECT_EQ(p.bytes.size(), field >= 1 && field <= 1039 ? 6 + field : 6);
        }
        EXPECT_GT(frames, 0u);
        EXPECT_TRUE(InOrderWithin(packets, stream));

        framer_test::ExpectSameInRandomChunks(Kd7730StreamMaker(), stream, seed, {7, 300, 3000}, JoinRaw(packets));
    }
}

TEST(CQZTFlexIOKD7730StreamProc, PacketsCarryTheSourceIdCurrentWhenTheyAreMade) {
    const std::string frame = Kd7730StreamFrame(1, "\xAA\xBB");
    CQZTFlexIOKD7730StreamProc framer(3);
    framer_test::ExpectSourceIdOfTheCallThatFinishes(framer, frame, Kd(WithoutCrc(frame), "1"));
}

// Feeding "ab" plus five header bytes makes the "ab" packet ready while the header is held. Clear
// must drop both. The tail plus a whole frame must then give only the one whole frame.
TEST(CQZTFlexIOKD7730StreamProc, ClearDropsFinishedPacketsAndAHalfBuiltFrame) {
    const std::string frame = Kd7730StreamFrame(1, "\xAA\xBB");
    CQZTFlexIOKD7730StreamProc framer(kKd7730StreamSourceId);
    const std::string head = "ab" + frame.substr(0, 5);
    EXPECT_EQ(framer.Feed(head.data(), int(head.size())), FLEXIO_PACKETS_READY);
    ASSERT_TRUE(framer.HasPacket());

    framer.Clear();
    EXPECT_FALSE(framer.HasPacket());

    // Without the Clear the tail would complete the first frame too.
    const std::string tail = frame.substr(5) + frame;
    framer.Feed(tail.data(), int(tail.size()));
    std::vector<Packet> framed;
    for (const Packet& p : Drain(framer)) {
        if (p.type != PACKET_RAW) framed.push_back(p);
    }
    EXPECT_EQ(framed, std::vector<Packet>{Kd(WithoutCrc(frame), "1")});
}

// Each case gives what Flush must hand out as raw. Bytes already handed out by Feed, or dropped
// with a broken attempt, give nothing.
TEST(CQZTFlexIOKD7730StreamProc, FlushHandsOutAFrameCutShortAsRawThenFramesOn) {
    const std::string example = Kd7730StreamFrame(1, "\xAA\xBB");
    const std::string badLow = WithByte(example, 9, char(example[9] ^ 1));
    const std::string largest = Kd7730StreamFrame(300, Kd7730StreamFiller(1039, 2));

    const std::vector<framer_test::FlushCase> cases = {
        {"nothing fed", "", ""},
        {"stray bytes, handed out by Feed", "ab", ""},
        {"a whole frame", example, ""},
        // The dropped bytes of a broken attempt stay dropped.
        {"a frame with a wrong CRC", badLow, ""},
        {"broken sync bytes", "\x66\x41", ""},
        {"a sync byte", "\x66", "\x66"},
        {"a frame cut in its payload", example.substr(0, 7), example.substr(0, 7)},
        {"a frame missing its CRC", example.substr(0, 8), example.substr(0, 8)},
        {"a frame missing its CRC's low byte", example.substr(0, 9), example.substr(0, 9)},
        {"a header announcing no payload", Kd7730StreamHeader(9, 0xFFFF), Kd7730StreamHeader(9, 0xFFFF)},
        {"stray bytes then the start of a frame", "ab" + example.substr(0, 5), example.substr(0, 5)},
        {"a frame then the start of the next", example + example.substr(0, 4), example.substr(0, 4)},
        {"a broken attempt then the start of a frame", badLow + example.substr(0, 6), example.substr(0, 6)},
        {"the largest frame missing its CRC's low byte", largest.substr(0, largest.size() - 1),
         largest.substr(0, largest.size() - 1)},
    };

    framer_test::ExpectFlushHandsOutWhatIsHeld(Kd7730StreamMaker(), kKd7730StreamSourceId, cases, example,
                                               Kd(WithoutCrc(example), "1"));
}

// A null pointer, a zero length and a negative length each return 0 and make no packet.
TEST(CQZTFlexIOKD7730StreamProc, NothingToFeedAndNothingToPop) {
    CQZTFlexIOKD7730StreamProc framer(kKd7730StreamSourceId);
    EXPECT_EQ(framer.Feed(nullptr, 5), 0);
    EXPECT_EQ(framer.Feed("abc", 0), 0);
    EXPECT_EQ(framer.Feed("abc", -1), 0);
    EXPECT_FALSE(framer.HasPacket());
    framer_test::ExpectPopOnNothingLeavesTheOutputAlone(framer);
}

}  // namespace
