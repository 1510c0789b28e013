// All three framers on line noise: a byte that breaks a partial match, or a frame that turns out
// damaged, must cost no good frame behind it, and every byte fed must come out exactly once.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "flexio/CQZTFlexIOByteStreamProc.h"
#include "flexio/CQZTFlexIOKD7730StreamProc.h"
#include "flexio/CQZTFlexIOZephStreamProc.h"
#include "message/Crc.h"
#include "tests/flexio/FramerTestSupport.h"
#include "tests/support/FrameWriter.h"

namespace {

using framer_test::Packet;

constexpr int kRescanSourceId = 4;

std::string FromHex(const char* hex) {
    std::string bytes;
    unsigned value = 0;
    for (int n = 0; std::sscanf(hex, " %2x%n", &value, &n) == 1; hex += n) bytes += char(value);
    return bytes;
}

std::string BigEndianCrc(std::string_view bytes) {
    const uint16_t crc = CalcCrc16(bytes.data(), bytes.size());
    return {char(crc >> 8), char(crc & 0xFF)};
}

// A piece of a test stream: a good frame, or bytes that must come out raw.
struct Piece {
    std::string bytes;
    bool frame;
    // The packet type of a frame other than the framer's own (NMEA sentences in a ZEPH stream).
    int otherType = 0;
};
Piece Good(std::string bytes) { return {std::move(bytes), true}; }
Piece GoodNmea(std::string bytes) { return {std::move(bytes), true, PACKET_NMEA}; }
Piece Noise(std::string bytes) { return {std::move(bytes), false}; }

struct Case {
    std::string what;
    std::vector<Piece> pieces;
};

// How one framer's packets relate to the frames on the wire.
struct FramerKind {
    std::string what;
    framer_test::FramerMaker make;
    int frameType;
    // Bytes on the wire behind a frame's packet bytes (the KD7730 CRC).
    size_t trailerLeftOff;
};

Packet FramePacket(const FramerKind& kind, const Piece& piece) {
    CQZTFlexIOPacket packet;
    packet.SetSourceId(kRescanSourceId);
    const int type = piece.otherType != 0 ? piece.otherType : kind.frameType;
    const size_t leftOff = piece.otherType != 0 ? 0 : kind.trailerLeftOff;
    packet.SetData(piece.bytes.data(), unsigned(piece.bytes.size() - leftOff), type);
    return framer_test::Take(packet);
}

// Raw runs come out in packets of at most one packet's capacity.
std::vector<Packet> CutRaw(const std::vector<Packet>& packets) {
    std::vector<Packet> cut;
    for (const Packet& p : packets) {
        if (p.type != PACKET_RAW) {
            cut.push_back(p);
            continue;
        }
        for (size_t at = 0; at < p.bytes.size(); at += CQZTFlexIOPacket::kCapacity) {
            cut.push_back({PACKET_RAW, p.bytes.substr(at, CQZTFlexIOPacket::kCapacity), "00", kRescanSourceId});
        }
    }
    return cut;
}

std::vector<Packet> Expected(const FramerKind& kind, const Case& c) {
    std::vector<Packet> packets;
    for (const Piece& piece : c.pieces) {
        if (piece.frame) {
            packets.push_back(FramePacket(kind, piece));
        } else {
            packets.push_back({PACKET_RAW, piece.bytes, "00", kRescanSourceId});
        }
    }
    return CutRaw(framer_test::JoinRaw(packets));
}

std::string Input(const Case& c) {
    std::string input;
    for (const Piece& piece : c.pieces) input += piece.bytes;
    return input;
}

// The packets' bytes in order, with what a frame packet leaves off put back from the input.
std::string Concatenated(const FramerKind& kind, const std::vector<Packet>& packets) {
    std::string bytes;
    for (const Packet& p : packets) {
        bytes += p.bytes;
        if (p.type == kind.frameType && kind.trailerLeftOff > 0) bytes += BigEndianCrc(p.bytes);
    }
    return bytes;
}

// Every case ends in bytes that start nothing and outnumber what any damaged candidate promises,
// so no candidate is left open when the input ends.
void ExpectEveryGoodFrameAndEveryByteOnce(const FramerKind& kind, std::vector<Case> cases) {
    for (Case& c : cases) {
        SCOPED_TRACE(kind.what + ": " + c.what);
        c.pieces.push_back(Noise(framer_test::Filler(2100, 9, "[$]\x02\x66")));
        const std::string input = Input(c);
        const std::vector<Packet> expected = Expected(kind, c);
        auto framer = kind.make();
        framer->Feed(input.data(), int(input.size()));
        const std::vector<Packet> packets = framer_test::Drain(*framer);
        EXPECT_EQ(packets, expected);
        EXPECT_EQ(Concatenated(kind, packets), input);
        // Fed a byte at a time and split in two at every position, the packets are the same.
        framer_test::ExpectSameHoweverSplit(kind.make, input, expected);
        framer_test::ExpectSameInRandomChunks(kind.make, input, 77, {3, 17, 200},
                                              framer_test::JoinRaw(expected));
    }
}

FramerKind ZephKind() {
    return {"ZEPH", [] { return std::make_unique<CQZTFlexIOZephStreamProc>(kRescanSourceId); }, PACKET_ZEPH, 0};
}
FramerKind BlockKind() {
    return {"block", [] { return std::make_unique<CQZTFlexIOByteStreamProc>(kRescanSourceId); }, PACKET_BLOCK, 0};
}
FramerKind Kd7730Kind() {
    return {"KD7730", [] { return std::make_unique<CQZTFlexIOKD7730StreamProc>(kRescanSourceId); }, PACKET_KD7730,
            2};
}

TEST(FramerRescan, ZephStrayStartBytesAndDamagedFramesCostNoGoodFrame) {
    const std::string x1b = FromHex("5b5831425d0d00d007e803000000000000002a363933310d0a");
    const std::string pvt = BuildFrame("[PVT1B]", FrameHeader{2200, 1000, 1, 3}, std::string(91, 'p'));
    const std::string meas = BuildFrame("[MEAS1B]", FrameHeader{2200, 1000, 1, 3}, std::string(300, '\x01'));
    const std::string reply = "[OK]PING\r\n";
    const std::string gga =
        BuildNmeaSentence("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
    std::string badCrc = pvt;
    badCrc[badCrc.size() - 3] = badCrc[badCrc.size() - 3] == '0' ? '1' : '0';
    std::string noStar = pvt;
    noStar[noStar.size() - 7] = '#';
    std::string badSum = gga;
    badSum[badSum.size() - 3] = badSum[badSum.size() - 3] == '0' ? '1' : '0';
    // A name and a length field of 1000 with no body: the candidate swallows the frames behind.
    const std::string longPromise = std::string("[Z1B]") + char(0xE8) + char(0x03);

    ExpectEveryGoodFrameAndEveryByteOnce(
        ZephKind(), {
                    {"a stray '[' then a frame", {Noise("["), Good(x1b)}},
                    {"a stray '$' then a frame", {Noise("$"), Good(x1b)}},
                    {"start bytes of every kind before a frame", {Noise("[$[[$$"), Good(x1b)}},
                    {"a stray '[' then a reply", {Noise("["), Good(reply)}},
                    {"a stray '$' then a sentence", {Noise("$"), GoodNmea(gga)}},
                    {"a stray '[' then a sentence", {Noise("["), GoodNmea(gga)}},
                    {"a name cut short", {Noise("[PVT"), Good(pvt)}},
                    {"a binary name with a length no frame has", {Noise("[Z1B]\xFF\xFF"), Good(x1b)}},
                    {"a binary name with a length below the header", {Noise("[Z1B]\x05"), Good(x1b)}},
                    {"a frame cut short in its body", {Noise(pvt.substr(0, 60)), Good(pvt)}},
                    {"a frame cut short in its CRC", {Noise(pvt.substr(0, pvt.size() - 4)), Good(meas)}},
                    {"a frame with a wrong CRC", {Noise(badCrc), Good(pvt)}},
                    {"a frame without its '*'", {Noise(noStar), Good(x1b)}},
                    {"a length that swallows the frames behind it",
                     {Noise(longPromise), Good(pvt), Good(meas), Good(reply), GoodNmea(gga)}},
                    {"a reply broken by a control byte", {Noise("[OK]PI\x01"), Good(reply)}},
                    {"a sentence cut short", {Noise("$GPGGA,12"), GoodNmea(gga)}},
                    {"a sentence with a wrong checksum", {Noise(badSum), GoodNmea(gga)}},
                    {"a sentence cut short before a frame", {Noise("$GPGGA,12"), Good(x1b)}},
                    {"noise between good frames",
                     {Good(pvt), Noise("ab[c$d"), Good(meas), Noise("\r\n[\r\n"), Good(reply)}},
                });
}

std::string BlockFrame(uint8_t id, std::string_view payload) {
    std::string frame = "\x02\x99\x66";
    frame += char(id);
    frame += char((payload.size() + 4) & 0xFF);
    frame += char((payload.size() + 4) >> 8);
    frame += payload;
    uint8_t check = 0;
    for (size_t i = 3; i < frame.size(); ++i) check ^= uint8_t(frame[i]);
    frame += char(check);
    frame += '\x03';
    return frame;
}

TEST(FramerRescan, BlockStrayStartBytesAndDamagedFramesCostNoGoodFrame) {
    const std::string example = FromHex("02 99 66 0A 05 00 41 4E 03");
    const std::string big = BlockFrame(0x81, std::string(300, '\x55'));
    std::string wrongEnd = big;
    wrongEnd.back() = '\x04';
    ExpectEveryGoodFrameAndEveryByteOnce(
        BlockKind(),
        {
            {"a stray 02 then a frame", {Noise("\x02"), Good(example)}},
            {"02 99 then a frame", {Noise("\x02\x99"), Good(example)}},
            {"02 99 66 then a frame", {Noise("\x02\x99\x66"), Good(example)}},
            {"a refused length field", {Noise(std::string("\x02\x99\x66\x0A\xFF\xFF", 6)), Good(example)}},
            {"a frame cut short before its 03", {Noise(example.substr(0, 8)), Good(example)}},
            {"a frame with a wrong end byte", {Noise(wrongEnd), Good(big)}},
            {"a length that swallows the frames behind it",
             {Noise(std::string("\x02\x99\x66\x0A\x00\x02", 6)), Good(big), Good(example), Good(big)}},
        });
}

std::string Kd7730Frame(uint16_t id, std::string_view payload) {
    std::string frame = "\x66\x99";
    frame += char(id >> 8);
    frame += char(id & 0xFF);
    frame += char(payload.size() >> 8);
    frame += char(payload.size() & 0xFF);
    frame += payload;
    return frame + BigEndianCrc(frame);
}

TEST(FramerRescan, Kd7730StrayStartBytesAndDamagedFramesCostNoGoodFrame) {
    const std::string example = Kd7730Frame(1, "\xAA\xBB");
    const std::string big = Kd7730Frame(300, std::string(500, '\x42'));
    std::string badCrc = big;
    badCrc.back() = char(badCrc.back() ^ 0x01);
    ExpectEveryGoodFrameAndEveryByteOnce(
        Kd7730Kind(),
        {
            {"a stray 66 then a frame", {Noise("\x66"), Good(example)}},
            {"66 99 then a frame", {Noise("\x66\x99"), Good(example)}},
            {"a frame with a wrong CRC", {Noise(badCrc), Good(example)}},
            {"a frame cut short in its payload", {Noise(big.substr(0, 100)), Good(example)}},
            {"a frame cut short in its CRC", {Noise(example.substr(0, 9)), Good(big)}},
            {"a length that swallows the frames behind it",
             {Noise(std::string("\x66\x99\x00\x07\x03\x00", 6)), Good(example), Good(big), Good(example)}},
        });
}

// A long stream of good frames of every kind among noise that holds the ZEPH start bytes but no
// ']' (a noise "[..]" before a printable line would rightly make one line of both): every frame
// comes through, however the stream is cut into reads, and Flush hands out the rest.
TEST(FramerRescan, ZephNoisyStreamDeliversEveryFrameInAnyChunking) {
    framer_test::ByteSource source(99);
    std::vector<Piece> pieces;
    for (int i = 0; i < 200; ++i) {
        std::string noise;
        for (size_t n = source.Next() % 12; n > 0; --n) {
            char c = char(source.Next() & 0xFF);
            if (c == ']') c = '[';
            noise += c;
        }
        pieces.push_back(Noise(noise));
        const FrameHeader header{2200, uint32_t(i) * 1000, 1, 3};
        switch (source.Next() % 4) {
            case 0:
                pieces.push_back(Good(BuildFrame("[PVT1B]", header, source.Bytes(91))));
                break;
            case 1:
                pieces.push_back(Good(BuildFrame("[MEAS1B]", header, source.Bytes(source.Next() % 1500))));
                break;
            case 2:
                pieces.push_back(GoodNmea(BuildNmeaSentence("GPGGA,123519,4807.038,N,01131.000,E,1,08")));
                break;
            default:
                pieces.push_back(Good("[VERSION]ZX 1.2 build 7\r\n"));
                break;
        }
    }
    const Case stream{"noisy stream", pieces};
    const std::string input = Input(stream);
    const std::vector<Packet> expected = Expected(ZephKind(), stream);
    for (uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        std::string error;
        auto framer = ZephKind().make();
        std::vector<Packet> packets =
            framer_test::FeedChunks(*framer, framer_test::RandomChunks(input, seed, 700), &error);
        framer->Flush();
        const std::vector<Packet> flushed = framer_test::Drain(*framer);
        packets.insert(packets.end(), flushed.begin(), flushed.end());
        EXPECT_EQ(framer_test::JoinRaw(packets), framer_test::JoinRaw(expected));
        EXPECT_EQ(error, "");
    }
}

// Flush ends the input: a candidate still open is cut short, and a good frame inside it still
// comes out as a frame.
TEST(FramerRescan, FlushFindsAFrameInsideACandidateCutShort) {
    const std::string reply = "[OK]PING\r\n";
    const std::string open = std::string("[Z1B]") + char(0xE8) + char(0x03);
    const std::vector<Packet> expected = {{PACKET_RAW, open, "00", kRescanSourceId},
                                          {PACKET_ZEPH, reply, "[OK]", kRescanSourceId},
                                          {PACKET_RAW, "tail", "00", kRescanSourceId}};
    auto framer = ZephKind().make();
    const std::string input = open + reply + "tail";
    EXPECT_EQ(framer->Feed(input.data(), int(input.size())), 0);
    EXPECT_FALSE(framer->HasPacket());
    framer->Flush();
    EXPECT_EQ(framer_test::Drain(*framer), expected);
}

}  // namespace
