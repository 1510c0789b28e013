/*
 * Checks the byte-stream framer, which cuts 02 99 66 frames out of a byte stream as named block
 * packets and hands every other byte on as raw packets, in order, at most 2048 bytes each. Table
 * vectors and generated hostile streams are fed whole and in many splits through the shared
 * framer_test helpers, so a result must not depend on where reads break. Further tests cover
 * Clear, Flush, the source id carried by packets, and null, empty or negative input.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "flexio/CQZTFlexIOByteStreamProc.h"
#include "tests/flexio/FramerTestSupport.h"

namespace {

using framer_test::ByteSource;
using framer_test::Drain;
using framer_test::FeedChunks;
using framer_test::JoinRaw;
using framer_test::Packet;
using framer_test::Vector;
using framer_test::WithByte;

// Raw and Block stamp this id on expected packets, and Maker builds framers with the same id, so
// real and expected packets compare equal.
constexpr int kSourceId = 5;

// Raw packets carry the name "00" whatever their bytes; only blocks are named after their id byte.
Packet Raw(std::string bytes) { return {PACKET_RAW, std::move(bytes), "00", kSourceId}; }
Packet Block(std::string bytes, std::string name) {
    return {PACKET_BLOCK, std::move(bytes), std::move(name), kSourceId};
}

// The length field is written low byte first: 0x0900 gives bytes 00 09, which is why that vector
// is refused only at its second length byte.
std::string Header(uint8_t id, uint16_t lengthField) {
    return std::string("\x02\x99\x66", 3) + char(id) + char(lengthField & 0xFF) + char(lengthField >> 8);
}

// 02 99 66, id, length field n + 4, payload, XOR of id, length field and payload, 03.
std::string Frame(uint8_t id, std::string_view payload) {
    // The length field counts payload plus 4, so the whole frame is field + 4 bytes: payload "A"
    // gives field 5 and a 9-byte frame.
    std::string frame = Header(id, uint16_t(payload.size() + 4));
    frame += payload;
    uint8_t check = 0;
    // Starting at index 3 skips the sync bytes; for id 0A, field 05 00 and payload 41 the XOR is
    // 0A^05^00^41 = 4E.
    for (size_t i = 3; i < frame.size(); ++i) check ^= uint8_t(frame[i]);
    frame += char(check);
    frame += '\x03';
    return frame;
}

// n bytes of every value except 02, so nothing built from them can start a frame.
std::string Filler(size_t n, int seed) { return framer_test::Filler(n, seed, "\x02"); }

framer_test::FramerMaker Maker() {
    return [] { return std::make_unique<CQZTFlexIOByteStreamProc>(kSourceId); };
}

std::vector<Vector> Vectors() {
    // Id 0A, field 5, payload 41, check 4E: the same bytes Frame(0x0A, "A") builds, as the first
    // test asserts.
    const std::string example("\x02\x99\x66\x0A\x05\x00\x41\x4E\x03", 9);
    const std::string f1 = Frame(0x81, Filler(40, 1));
    // Its payload is the example frame followed by 03 02, so a framer that reacted to sync or end
    // bytes inside a counted payload would split it.
    const std::string f2 = Frame(0x00, "\x02\x99\x66\x0A\x05\x00\x41\x4E\x03\x03\x02");
    // 2040 payload bytes make field 2044 and a frame of exactly 2048 bytes, the largest that is
    // accepted.
    const std::string largest = Frame(0x7F, Filler(2040, 2));
    // Length field 2045: the frame would be 2049 bytes.
    const std::string tooLarge = Header(0x7F, 2045) + Filler(2042, 3) + "\x03";
    // 5000 bytes with no 02 come out as raw packets of 2048, 2048 and 904 bytes.
    const std::string noise = Filler(5000, 4);

    // Each vector is a name, the input and the expected packets. Raw bytes, including those of a
    // frame that failed, join one raw run until a frame starts or 2048 bytes are reached: in the
    // mixed stream the filler and the frame with a bad end byte come out as one raw packet.
    return {
        {"frame", example, {Block(example, "0A")}},
        {"frame with a wrong end byte", WithByte(example, 8, '\x09'), {Raw(WithByte(example, 8, '\x09'))}},
        {"frame with a wrong check byte is still a frame",
         WithByte(example, 7, '\x4F'),
         {Block(WithByte(example, 7, '\x4F'), "0A")}},
        {"stray bytes then a frame", "\x55\x56" + example, {Raw("\x55\x56"), Block(example, "0A")}},
        {"frame then stray bytes", f1 + "xyz", {Block(f1, "81"), Raw("xyz")}},
        {"frames back to back", f1 + example + f2, {Block(f1, "81"), Block(example, "0A"), Block(f2, "00")}},
        {"payload holding a whole frame and 03 02", f2, {Block(f2, "00")}},
        {"empty payload", Frame(0x33, ""), {Block(Frame(0x33, ""), "33")}},
        {"frame of 2048 bytes", largest, {Block(largest, "7F")}},
        {"length field 2045 is refused",
         tooLarge,
         {Raw(tooLarge.substr(0, 2048)), Raw(tooLarge.substr(2048))}},
        // The refused length byte stays with the header's bytes; nothing is dropped.
        {"length field 0x0900 is refused at its second byte",
         Header(0x0A, 0x0900) + "abc",
         {Raw(Header(0x0A, 0x0900) + "abc")}},
        {"length field 3 is refused without swallowing the next frame",
         Header(0x0A, 3) + example,
         {Raw(Header(0x0A, 3)), Block(example, "0A")}},
        {"length field 0 is refused", Header(0x0A, 0) + f1, {Raw(Header(0x0A, 0)), Block(f1, "81")}},
        {"length field 0xFFFF is refused",
         Header(0x0A, 0xFFFF) + f1,
         {Raw(Header(0x0A, 0xFFFF)), Block(f1, "81")}},
        {"broken sync bytes",
         "ab\x02xy\x02\x99z" + example,
         {Raw("ab\x02xy\x02\x99z"), Block(example, "0A")}},
        {"a frame missing its 03 does not swallow the frame behind it",
         example.substr(0, 8) + f1,
         {Raw(example.substr(0, 8)), Block(f1, "81")}},
        {"5000 bytes of noise",
         noise,
         {Raw(noise.substr(0, 2048)), Raw(noise.substr(2048, 2048)), Raw(noise.substr(4096))}},
        {"frame cut short", f1.substr(0, 20), {}},
        {"mixed stream",
         "> " + f1 + Filler(100, 5) + WithByte(example, 8, 'E') + f2 + noise.substr(0, 3000) + example,
         {Raw("> "), Block(f1, "81"), Raw(Filler(100, 5) + WithByte(example, 8, 'E')), Block(f2, "00"),
          Raw(noise.substr(0, 2048)), Raw(noise.substr(2048, 952)), Block(example, "0A")}},
    };
}

TEST(CQZTFlexIOByteStreamProc, VectorsGiveTheSamePacketsHoweverTheyAreSplit) {
    // The example frame's check byte is the XOR of id, length field and payload.
    ASSERT_EQ(Frame(0x0A, "A"), std::string("\x02\x99\x66\x0A\x05\x00\x41\x4E\x03", 9));
    // The vector of a missing 03 expects no 02 in this frame after its first byte.
    ASSERT_EQ(Frame(0x81, Filler(40, 1)).find('\x02', 1), std::string::npos);
    framer_test::ExpectVectorsSameHoweverSplit(Maker(), Vectors());
}

TEST(CQZTFlexIOByteStreamProc, FrameSplitAcrossCallsIsFinishedByTheCallThatEndsIt) {
    const std::string frame = Frame(0x0A, "A");
    CQZTFlexIOByteStreamProc framer(kSourceId);
    framer_test::ExpectFinishedByTheCallThatEndsIt(framer, frame, 4, Block(frame, "0A"));
}

// Builds a stream meant to trip the framer: frames with any payload, damaged frames,
// headers whose length fields lie, bare sync bytes and noise.
std::string HostileStream(uint32_t seed, size_t items) {
    ByteSource source(seed);
    std::string stream;
    for (size_t i = 0; i < items; ++i) {
        // Payloads of 0 to 299 bytes of any value, so they may hold sync and end bytes.
        const std::string payload = source.Bytes(source.Next() % 300);
        const uint8_t id = uint8_t(source.Next());
        switch (source.Next() % 7) {
            case 0:
                stream += Frame(id, payload);
                break;
            case 1:
                // Index 6 + n is the check byte, which the framer does not check, so this still
                // frames as a block.
                stream += WithByte(Frame(id, payload), 6 + payload.size(), char(source.Next()));
                break;
            case 2:
                // Index 7 + n is the end byte; unless the random byte happens to be 03 the frame
                // fails and comes out raw.
                stream += WithByte(Frame(id, payload), 7 + payload.size(), char(source.Next()));
                break;
            case 3:
                // Any 16-bit length, mostly refused or running past the payload into whatever
                // follows.
                stream += Header(id, uint16_t(source.Next())) + payload;
                break;
            case 4:
                // Fields 2040 to 2055 straddle 2044, above which a frame would exceed 2048 bytes.
                stream += Header(id, uint16_t(2040 + source.Next() % 16)) + payload;
                break;
            case 5:
                stream += std::string("\x02\x99\x66", 1 + source.Next() % 3);
                break;
            default:
                stream += payload;
                break;
        }
    }
    return stream;
}

TEST(CQZTFlexIOByteStreamProc, EveryByteOfAHostileStreamComesOutOnceInOrder) {
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Filler at the end finishes any frame left open, so every byte has come out.
        const std::string stream = HostileStream(seed, 1500) + Filler(2100, 0);
        std::string error;
        CQZTFlexIOByteStreamProc whole(kSourceId);
        const std::vector<Packet> packets = FeedChunks(whole, {stream}, &error);
        EXPECT_EQ(error, "");

        std::string joined;
        size_t blocks = 0;
        for (const Packet& p : packets) {
            joined += p.bytes;
            ASSERT_LE(p.bytes.size(), 2048u);
            if (p.type != PACKET_BLOCK) {
                EXPECT_EQ(p.type, PACKET_RAW);
                continue;
            }
            ++blocks;
            ASSERT_GE(p.bytes.size(), 8u);
            EXPECT_EQ(p.bytes.substr(0, 3), "\x02\x99\x66");
            // Reads the little-endian length field: a block must be exactly field + 4 bytes and
            // end in 03.
            const size_t field = uint8_t(p.bytes[4]) | (uint8_t(p.bytes[5]) << 8);
            EXPECT_EQ(field + 4, p.bytes.size());
            EXPECT_EQ(p.bytes.back(), '\x03');
        }
        // Joining all packets must rebuild the input: no byte dropped, repeated or moved.
        EXPECT_EQ(joined, stream);
        EXPECT_GT(blocks, 0u);

        // The same stream is fed again in chunks under this seed and the listed sizes, and
        // compared with JoinRaw of the whole-stream result.
        framer_test::ExpectSameInRandomChunks(Maker(), stream, seed, {7, 300, 3000}, JoinRaw(packets));
    }
}

TEST(CQZTFlexIOByteStreamProc, FramesBetweenNoiseAreAllFound) {
    ByteSource source(99);
    std::string stream;
    std::vector<Packet> expected;
    for (int i = 0; i < 400; ++i) {
        // Payloads hold any byte, sync and end bytes included; the noise holds no 02.
        const std::string frame = Frame(uint8_t(i), source.Bytes(source.Next() % 2041));
        const std::string noise = Filler(source.Next() % 20, i);
        stream += frame + noise;
        char name[3];
        // The id byte wraps at 256, so the name uses i & 0xFF to match: i = 257 gives id 01 and
        // name "01".
        std::snprintf(name, sizeof name, "%02X", unsigned(i & 0xFF));
        expected.push_back(Block(frame, name));
        if (!noise.empty()) expected.push_back(Raw(noise));
    }
    framer_test::ExpectSameInRandomChunks(Maker(), stream, 3, {1, 64, 5000, stream.size()}, expected);
}

TEST(CQZTFlexIOByteStreamProc, PacketsCarryTheSourceIdCurrentWhenTheyAreMade) {
    const std::string frame = Frame(0x0A, "A");
    CQZTFlexIOByteStreamProc framer(3);
    framer_test::ExpectSourceIdOfTheCallThatFinishes(framer, frame, Block(frame, "0A"));
}

TEST(CQZTFlexIOByteStreamProc, ClearDropsFinishedPacketsAndAHalfBuiltFrame) {
    const std::string f1 = Frame(0x81, Filler(40, 1));
    const std::string example = Frame(0x0A, "A");
    CQZTFlexIOByteStreamProc framer(kSourceId);
    const std::string head = example + f1.substr(0, 20);
    // The first Feed completes the example frame, so a packet is ready while f1's first 20 bytes
    // are still held.
    EXPECT_EQ(framer.Feed(head.data(), int(head.size())), FLEXIO_PACKETS_READY);
    ASSERT_TRUE(framer.HasPacket());

    framer.Clear();
    EXPECT_FALSE(framer.HasPacket());

    // The rest of the frame is no frame any more; a frame after it frames as usual.
    const std::string tail = f1.substr(20) + example;
    std::string error;
    // f1 holds no 02 after its first byte, so its tail cannot start a frame and comes out as one
    // raw packet before the example block.
    EXPECT_EQ(FeedChunks(framer, {tail}, &error),
              (std::vector<Packet>{Raw(f1.substr(20)), Block(example, "0A")}));
    EXPECT_EQ(error, "");
}

TEST(CQZTFlexIOByteStreamProc, FlushHandsOutAFrameCutShortAsRawThenFramesOn) {
    const std::string example = Frame(0x0A, "A");
    const std::string f1 = Frame(0x81, Filler(40, 1));
    const std::string largest = Frame(0x7F, Filler(2040, 2));

    // Each case is a name, the bytes fed, and what Flush must hand out: bytes Feed already emitted
    // give nothing, bytes held as a possible frame come out as they were fed.
    const std::vector<framer_test::FlushCase> cases = {
        {"nothing fed", "", ""},
        {"stray bytes, handed out by Feed", "xyz", ""},
        {"a whole frame", f1, ""},
        {"a refused length field, handed out by Feed", Header(0x0A, 3), ""},
        {"a start byte", "\x02", "\x02"},
        {"sync bytes", "\x02\x99\x66", "\x02\x99\x66"},
        {"a header", Header(0x0A, 5), Header(0x0A, 5)},
        {"a frame missing its 03", example.substr(0, 8), example.substr(0, 8)},
        {"stray bytes then the start of a frame", "xyz" + f1.substr(0, 20), f1.substr(0, 20)},
        {"a frame then the start of the next", example + f1.substr(0, 30), f1.substr(0, 30)},
        {"the largest frame missing its 03", largest.substr(0, 2047), largest.substr(0, 2047)},
    };

    framer_test::ExpectFlushHandsOutWhatIsHeld(Maker(), kSourceId, cases, example, Block(example, "0A"));
}

TEST(CQZTFlexIOByteStreamProc, NothingToFeedAndNothingToPop) {
    CQZTFlexIOByteStreamProc framer(kSourceId);
    // A null pointer, zero length or negative length each return 0 and leave no packet.
    EXPECT_EQ(framer.Feed(nullptr, 5), 0);
    EXPECT_EQ(framer.Feed("abc", 0), 0);
    EXPECT_EQ(framer.Feed("abc", -1), 0);
    EXPECT_FALSE(framer.HasPacket());
    framer_test::ExpectPopOnNothingLeavesTheOutputAlone(framer);
}

}  // namespace
