/*
 * Tests CQZTFlexIOZephStreamProc, the framer that cuts a byte stream into bracket-named reply
 * lines and binary frames, NMEA sentences and raw runs of stray bytes. Helpers build expected
 * packets and hand-made inputs, and a table of vectors pairs each input with the packets it must
 * yield; a shared helper runs that table against fresh framers from ZephStreamMaker. The other
 * tests drive one framer directly through Feed, HasPacket, PopPacket, Clear, SetSourceId and
 * WrapRawPacket, covering a frame split across calls, flushing a cut frame, and feeding on one
 * thread while popping on another.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "flexio/CQZTFlexIOZephStreamProc.h"
#include "message/Crc.h"
#include "tests/flexio/FramerTestSupport.h"
#include "tests/support/FrameWriter.h"

namespace {

constexpr int kZephStreamSourceId = 7;
const FrameHeader kHeader{2200, 345600000, 1, 3};

using framer_test::Drain;
using framer_test::FeedChunks;
using framer_test::Packet;
using framer_test::Take;
using framer_test::Vector;

// Every expected raw packet carries the name "00"; only the Zeph and Nmea helpers take a name from
// the caller.
Packet ZephStreamRaw(std::string bytes) { return {PACKET_RAW, std::move(bytes), "00", kZephStreamSourceId}; }
Packet Zeph(std::string bytes, std::string name) {
    return {PACKET_ZEPH, std::move(bytes), std::move(name), kZephStreamSourceId};
}
Packet Nmea(std::string bytes, std::string name) {
    return {PACKET_NMEA, std::move(bytes), std::move(name), kZephStreamSourceId};
}

// Returns a factory rather than a framer, so every call to it builds a new framer with no bytes
// held from an earlier vector or split.
framer_test::FramerMaker ZephStreamMaker() {
    return [] { return std::make_unique<CQZTFlexIOZephStreamProc>(kZephStreamSourceId); };
}

// Five chars hold four hex digits and snprintf's terminating NUL; any uint16_t fits in four
// digits, so the result is always four characters long.
std::string Hex4(uint16_t value, bool lowerCase = false) {
    char digits[5];
    std::snprintf(digits, sizeof digits, lowerCase ? "%04x" : "%04X", value);
    return digits;
}

// XOR of every byte of the body, the NMEA checksum; a caller passes the text between '$' and '*',
// without either.
uint8_t NmeaSum(std::string_view body) {
    uint8_t sum = 0;
    for (char c : body) sum ^= uint8_t(c);
    return sum;
}


// n bytes of every value except '[' and '$', so a frame built from them holds no byte that could
// start another frame once it has failed.
std::string ZephStreamFiller(size_t n, int seed) { return framer_test::Filler(n, seed, "[$"); }

// A name and a length field followed by raw body bytes, a CRC over the length field and body, CR LF.
std::string HandMadeFrame(std::string_view name, uint16_t lengthField, std::string_view body) {
    // The length field goes in low byte first, so 2035 (0x07F3) is written as 0xF3 then 0x07; the
    // CRC is taken over these two bytes and the body, never over the name.
    std::string counted;
    counted += char(lengthField & 0xFF);
    counted += char(lengthField >> 8);
    counted += body;
    return std::string(name) + counted + "*" + Hex4(CalcCrc16(counted.data(), counted.size())) + "\r\n";
}

// Drops the last seven bytes, which in HandMadeFrame's layout are '*', four hex digits, CR and LF,
// then puts CR LF back, giving the same frame with no CRC.
std::string ZephStreamWithoutCrc(const std::string& frame) { return frame.substr(0, frame.size() - 7) + "\r\n"; }
std::string WithoutLineEnd(const std::string& frame) { return frame.substr(0, frame.size() - 2); }

std::vector<Vector> ZephStreamVectors() {
    const std::string pvt = BuildFrame("[PVT1B]", kHeader, ZephStreamFiller(91, 1));
    const std::string pvtLower = BuildFrame("[PVT1B]", kHeader, ZephStreamFiller(91, 1), true);
    std::string badCrc = pvt;
    // Size minus 3 is the last CRC hex digit, just before CR LF; it is swapped between '0' and
    // '1', so it always differs from the original and stays a hex digit.
    badCrc[badCrc.size() - 3] = badCrc[badCrc.size() - 3] == '0' ? '1' : '0';
    std::string nonHexCrc = pvt;
    // Size minus 4 is the second-to-last CRC digit; 'G' is no hex digit, so this case differs from
    // badCrc in the CRC's spelling, not only its value.
    nonHexCrc[nonHexCrc.size() - 4] = 'G';

    const std::string gga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";
    const std::string gnGga = BuildNmeaSentence("GNGGA,092750.000,5321.6802,N,00630.3372,W,1,8,1.03,61.7,M,55.2,M,,");
    const std::string glGsv = BuildNmeaSentence("GLGSV,2,1,08,65,23,045,40,66,50,110,42,,,,,,,,");
    const std::string proprietary = BuildNmeaSentence("PQZTGGA,1,2,3");
    const std::string lowerGp = BuildNmeaSentence("gpgga,1,2", true);
    const std::string lowerGn = BuildNmeaSentence("gnrmc,1,2");
    const std::string lowerGl = BuildNmeaSentence("glgsv,1,2");
    const std::string lowerP = BuildNmeaSentence("pqzta,1,2");
    const std::string gaGga = BuildNmeaSentence("GAGGA,092750.000,5321.6802,N");
    // Checksums that would match if the '[' or '$' were taken as sentence bytes.
    const std::string withBracket = BuildNmeaSentence("GPGGA,1[OK]2");
    // The sentence holds a '$' inside its body; the vectors expect the whole of it as one raw
    // packet.
    const std::string withDollar = BuildNmeaSentence("GPGGA,1$GPGGA");
    std::string badSum = gga;
    // gga ends "*47\r\n", so size minus 3 is the '7' and the checksum now reads 48, one off from
    // the true value.
    badSum[badSum.size() - 3] = '8';

    // A sentence whose checksum is 0x0F written "1G": 1 * 16 - 1 would match, but G is no digit.
    std::string quirkBody = "GPTXT,x,";
    // Appending the byte sum ^ 0x0F makes the XOR of the whole body come out as 0x0F, since sum ^
    // (sum ^ 0x0F) is 0x0F.
    quirkBody += char(NmeaSum(quirkBody) ^ 0x0F);
    const std::string quirk = "$" + quirkBody + "*1G\r\n";

    // Bracketed names of 33 characters are accepted as reply names; 34 characters are not, and
    // that line comes out raw.
    const std::string name33(33, 'N');
    const std::string name34(34, 'N');
    // "GPTXT," plus these 2036 bytes is a 2042-byte body; with '$', '*', two checksum digits and
    // CR LF the sentence is 1 + 2042 + 5 = 2048 bytes.
    const std::string pad2036(2036, 'A');

    // The flush test asserts this frame is exactly 2048 bytes, so one more body byte makes it too
    // long.
    const std::string biggest = BuildFrame("[BIGB]", kHeader, ZephStreamFiller(2026, 2));  // name 6 + length 2035
    const std::string tooBig = BuildFrame("[BIGB]", kHeader, ZephStreamFiller(2027, 2));   // name 6 + length 2036
    const std::string longestNmea = BuildNmeaSentence("GPTXT," + pad2036);                // 2048 bytes
    const std::string tooLongNmea = BuildNmeaSentence("GPTXT," + pad2036 + "A");          // 2049 bytes
    // "$GP" plus 2044 bytes is 2047 bytes, so the '*' that follows is the 2048th.
    const std::string starAtEnd = "$GP" + std::string(2044, 'A') + "*";          // '*' is byte 2048
    // "$GP" plus 2045 bytes is 2048 bytes with no '*', so the sentence can't end before the buffer
    // is full.
    const std::string noStar = "$GP" + std::string(2045, 'A');                   // fills the buffer
    // Four bytes of "[OK]" and 2041 text bytes put 2045 bytes before CR, the longest reply line
    // the vectors accept.
    const std::string longestText = "[OK]" + std::string(2041, 'x') + "\r\n";    // 2045 bytes before CR
    const std::string longText = "[OK]" + std::string(2042, 'x') + "\r\n";
    // 4 + 3000 + 2 is 3006 bytes; the vectors expect the first 2048 as one raw packet and the
    // remaining 958 as another.
    const std::string longerText = "[OK]" + std::string(3000, 'x') + "\r\n";
    const std::string noise = ZephStreamFiller(5000, 3);

    // The bytes of a binary body are counted by its length field, so '[', '$', CR LF and '*'
    // inside one must not end the frame or start a new one; these three frames check that.
    const std::string frameWithBracket = BuildFrame("[RAWB]", kHeader, "ab[OK]cd[");
    const std::string frameWithDollar = BuildFrame("[RAWB]", kHeader, "$GPGGA,1*47\r\n$");
    const std::string frameWithCrLf = BuildFrame("[RAWB]", kHeader, "\r\n\r\n*1234\r\n");
    const std::string meas = BuildFrame("[MEAS1B]", kHeader, ZephStreamFiller(600, 4));

    // Each entry is a name, the input bytes and the packets expected in order; a packet list is
    // compared as a whole, so a split in any other place fails the case.
    return {
        {"reply line", "[OK]PING\r\n", {Zeph("[OK]PING\r\n", "[OK]")}},
        {"reply line with spaces and a tab",
         "[VERSION]ZX 1.2\tbuild 7\r\n",
         {Zeph("[VERSION]ZX 1.2\tbuild 7\r\n", "[VERSION]")}},
        {"stray bytes then a reply line", "abc[OK]PING\r\n", {ZephStreamRaw("abc"), Zeph("[OK]PING\r\n", "[OK]")}},
        {"stray bytes alone", "abc", {ZephStreamRaw("abc")}},
        {"reply line with a control byte", "[OK]PI\x01NG\r\n", {ZephStreamRaw("[OK]PI\x01NG\r\n")}},
        {"reply line with a byte above 0x7E", "[OK]PI\xB0NG\r\n", {ZephStreamRaw("[OK]PI\xB0NG\r\n")}},
        {"reply line with DEL", "[OK]PI\x7FNG\r\n", {ZephStreamRaw("[OK]PI\x7FNG\r\n")}},
        {"reply line with CR not followed by LF", "[OK]PING\rX\n", {ZephStreamRaw("[OK]PING\rX\n")}},
        {"two opening brackets", "[[OK]PING\r\n", {ZephStreamRaw("["), Zeph("[OK]PING\r\n", "[OK]")}},
        {"name of 33 characters",
         "[" + name33 + "]ready\r\n",
         {Zeph("[" + name33 + "]ready\r\n", "[" + name33 + "]")}},
        {"name of 34 characters", "[" + name34 + "]ready\r\n", {ZephStreamRaw("[" + name34 + "]ready\r\n")}},
        {"text of 2045 bytes before CR", longestText, {Zeph(longestText, "[OK]")}},
        {"text of 2046 bytes before CR", longText, {ZephStreamRaw(longText)}},
        {"text of 3004 bytes before CR",
         longerText,
         {ZephStreamRaw(longerText.substr(0, 2048)), ZephStreamRaw(longerText.substr(2048))}},

        {"binary frame, upper-case CRC", pvt, {Zeph(pvt, "[PVT1B]")}},
        {"binary frame, lower-case CRC", pvtLower, {Zeph(pvtLower, "[PVT1B]")}},
        {"binary frame, lower-case name",
         BuildFrame("[pvt1b]", kHeader, "xyz"),
         {Zeph(BuildFrame("[pvt1b]", kHeader, "xyz"), "[pvt1b]")}},
        {"binary frame without CRC", ZephStreamWithoutCrc(pvt), {Zeph(ZephStreamWithoutCrc(pvt), "[PVT1B]")}},
        {"binary frame, shortest length field",
         BuildFrame("[EB]", kHeader, ""),
         {Zeph(BuildFrame("[EB]", kHeader, ""), "[EB]")}},
        {"binary frame, name and length field 2041", biggest, {Zeph(biggest, "[BIGB]")}},
        {"binary frame, name and length field 2042",
         tooBig,
         {ZephStreamRaw(tooBig.substr(0, 2048)), ZephStreamRaw(tooBig.substr(2048))}},
        {"binary frame without CRC, name and length field 2042",
         ZephStreamWithoutCrc(tooBig),
         {ZephStreamRaw(ZephStreamWithoutCrc(tooBig))}},
        {"binary frame, wrong CRC digit", badCrc, {ZephStreamRaw(badCrc)}},
        {"binary frame, non-hex CRC digit", nonHexCrc, {ZephStreamRaw(nonHexCrc)}},
        {"binary frame, text after the CRC",
         WithoutLineEnd(pvt) + " ok\r\n",
         {Zeph(WithoutLineEnd(pvt) + " ok\r\n", "[PVT1B]")}},
        {"binary frame, control byte after the CRC",
         WithoutLineEnd(pvt) + "\x01\r\n",
         {ZephStreamRaw(WithoutLineEnd(pvt) + "\x01\r\n")}},
        {"binary frame, other byte after the body",
         ZephStreamWithoutCrc(pvt).insert(pvt.size() - 7, "#"),
         {ZephStreamRaw(ZephStreamWithoutCrc(pvt).insert(pvt.size() - 7, "#"))}},
        {"binary frame, length field 7",
         HandMadeFrame("[XB]", 7, "abcde"),
         {ZephStreamRaw(HandMadeFrame("[XB]", 7, "abcde"))}},
        {"binary frame, length field 8",
         HandMadeFrame("[XB]", 8, "abcdef"),
         {ZephStreamRaw(HandMadeFrame("[XB]", 8, "abcdef"))}},
        {"bulk-load refusal, length field 6",
         HandMadeFrame("[LOADBULKB]", 6, std::string("\x20\x02\x01\x04", 4)),
         {Zeph(HandMadeFrame("[LOADBULKB]", 6, std::string("\x20\x02\x01\x04", 4)), "[LOADBULKB]")}},
        {"bulk-load setup acknowledgement, length field 5",
         HandMadeFrame("[LOADBULKB]", 5, std::string("\x10\x01\x01", 3)),
         {Zeph(HandMadeFrame("[LOADBULKB]", 5, std::string("\x10\x01\x01", 3)), "[LOADBULKB]")}},
        {"bulk-load reply, length field 4",
         HandMadeFrame("[LOADBULKB]", 4, std::string("\x10\x01", 2)),
         {ZephStreamRaw(HandMadeFrame("[LOADBULKB]", 4, std::string("\x10\x01", 2)))}},
        {"other name of the same size, length field 6",
         HandMadeFrame("[LOADBULKX]", 6, std::string("\x20\x02\x01\x04", 4)),
         {ZephStreamRaw(HandMadeFrame("[LOADBULKX]", 6, std::string("\x20\x02\x01\x04", 4)))}},
        {"binary frame, length field 65530",
         HandMadeFrame("[XB]", 65530, "abcdefghijklmnopqrst"),
         {ZephStreamRaw(HandMadeFrame("[XB]", 65530, "abcdefghijklmnopqrst"))}},
        {"binary frame holding brackets", frameWithBracket, {Zeph(frameWithBracket, "[RAWB]")}},
        {"binary frame holding a sentence and '$'", frameWithDollar, {Zeph(frameWithDollar, "[RAWB]")}},
        {"binary frame holding CR LF and '*'", frameWithCrLf, {Zeph(frameWithCrLf, "[RAWB]")}},

        {"GGA sentence, talker GP", gga, {Nmea(gga, "$GPGGA")}},
        {"GGA sentence, talker GN", gnGga, {Nmea(gnGga, "$GNGGA")}},
        {"GSV sentence, talker GL", glGsv, {Nmea(glGsv, "$GLGSV")}},
        {"proprietary sentence", proprietary, {Nmea(proprietary, "$PQZTGGA")}},
        {"lower-case talker gp and checksum", lowerGp, {Nmea(lowerGp, "$gpgga")}},
        {"lower-case talker gn", lowerGn, {Nmea(lowerGn, "$gnrmc")}},
        {"lower-case talker gl", lowerGl, {Nmea(lowerGl, "$glgsv")}},
        {"lower-case proprietary sentence", lowerP, {Nmea(lowerP, "$pqzta")}},
        {"sentence with text after its checksum",
         WithoutLineEnd(gga) + " x\r\n",
         {Nmea(WithoutLineEnd(gga) + " x\r\n", "$GPGGA")}},
        {"sentence with a non-hex checksum digit", quirk, {ZephStreamRaw(quirk)}},
        {"sentence of 2048 bytes", longestNmea, {Nmea(longestNmea, "$GPTXT")}},
        {"sentence of 2049 bytes", tooLongNmea, {ZephStreamRaw(tooLongNmea.substr(0, 2048)), ZephStreamRaw("\n")}},
        {"sentence whose '*' fills the buffer", starAtEnd + "41\r\n", {ZephStreamRaw(starAtEnd), ZephStreamRaw("41\r\n")}},
        {"sentence body filling the buffer", noStar + "*41\r\n", {ZephStreamRaw(noStar), ZephStreamRaw("*41\r\n")}},
        {"talker GA", gaGga, {ZephStreamRaw(gaGga)}},
        {"sentence not starting with G or P", "$XXGGA,1*00\r\n", {ZephStreamRaw("$XXGGA,1*00\r\n")}},
        {"wrong checksum", badSum, {ZephStreamRaw(badSum)}},
        {"sentence holding a '[': the sentence ends there, the '[' opens a reply",
         withBracket,
         {ZephStreamRaw("$GPGGA,1"), Zeph(withBracket.substr(8), "[OK]")}},
        {"sentence holding a '$'", withDollar, {ZephStreamRaw(withDollar)}},

        {"5000 bytes of noise",
         noise,
         {ZephStreamRaw(noise.substr(0, 2048)), ZephStreamRaw(noise.substr(2048, 2048)), ZephStreamRaw(noise.substr(4096))}},
        {"mixed stream",
         "> " + pvt + "[OK]OUTPUT\r\n" + gga + ZephStreamFiller(100, 5) + meas + gaGga + "[VERSION]1.0\r\n" + gnGga,
         {ZephStreamRaw("> "), Zeph(pvt, "[PVT1B]"), Zeph("[OK]OUTPUT\r\n", "[OK]"), Nmea(gga, "$GPGGA"),
          ZephStreamRaw(ZephStreamFiller(100, 5)), Zeph(meas, "[MEAS1B]"), ZephStreamRaw(gaGga), Zeph("[VERSION]1.0\r\n", "[VERSION]"),
          Nmea(gnGga, "$GNGGA")}},
    };
}

TEST(CQZTFlexIOZephStreamProc, VectorsGiveTheSamePacketsHoweverTheyAreSplit) {
    // The lower-case vector only differs from the upper-case one when the CRC has a letter in it.
    ASSERT_NE(BuildFrame("[PVT1B]", kHeader, ZephStreamFiller(91, 1)),
              BuildFrame("[PVT1B]", kHeader, ZephStreamFiller(91, 1), true));

    // ZephStreamMaker is passed as a factory so the shared helper can build a new framer for each
    // way it splits each vector.
    framer_test::ExpectVectorsSameHoweverSplit(ZephStreamMaker(), ZephStreamVectors());
}

// Feeding only part of a reply line must return 0 and queue nothing; the framer keeps the partial
// bytes until the next call finishes the line.
TEST(CQZTFlexIOZephStreamProc, FrameSplitAcrossCallsIsFinishedByTheCallThatEndsIt) {
    CQZTFlexIOZephStreamProc framer(kZephStreamSourceId);
    EXPECT_EQ(framer.Feed("[O", 2), 0);
    EXPECT_FALSE(framer.HasPacket());
    // The second call completes the line, so it reports FLEXIO_PACKETS_READY and the packet holds
    // bytes from both calls.
    EXPECT_EQ(framer.Feed("K]PING\r\n", 8), FLEXIO_PACKETS_READY);
    ASSERT_TRUE(framer.HasPacket());
    CQZTFlexIOPacket packet;
    framer.PopPacket(packet);
    EXPECT_EQ(Take(packet), Zeph("[OK]PING\r\n", "[OK]"));
    EXPECT_FALSE(framer.HasPacket());
}

// The first line is complete within the first Feed, so it is stamped with source id 3; the second
// starts under 3 but ends after SetSourceId(9), and is expected with 9, showing the id is read
// when the packet is finished, not when its first byte arrives.
TEST(CQZTFlexIOZephStreamProc, PacketsCarryTheSourceIdCurrentWhenTheyAreMade) {
    CQZTFlexIOZephStreamProc framer(3);
    const std::string_view first = "[OK]A\r\n[O", second = "K]B\r\n";
    framer.Feed(first.data(), int(first.size()));
    framer.SetSourceId(9);
    framer.Feed(second.data(), int(second.size()));
    const std::vector<Packet> packets = Drain(framer);
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[0], (Packet{PACKET_ZEPH, "[OK]A\r\n", "[OK]", 3}));
    EXPECT_EQ(packets[1], (Packet{PACKET_ZEPH, "[OK]B\r\n", "[OK]", 9}));
}

// A null pointer with a nonzero length and a real pointer with length 0 must both return 0 and
// queue no packet.
TEST(CQZTFlexIOZephStreamProc, PopOnAnEmptyListLeavesTheOutputAlone) {
    CQZTFlexIOZephStreamProc framer(kZephStreamSourceId);
    EXPECT_FALSE(framer.HasPacket());
    EXPECT_EQ(framer.Feed(nullptr, 5), 0);
    EXPECT_EQ(framer.Feed("abc", 0), 0);
    framer_test::ExpectPopOnNothingLeavesTheOutputAlone(framer);
}

TEST(CQZTFlexIOZephStreamProc, ClearDropsFinishedPacketsAndAHalfBuiltFrame) {
    CQZTFlexIOZephStreamProc framer(kZephStreamSourceId);
    const std::string pvt = BuildFrame("[PVT1B]", kHeader, ZephStreamFiller(91, 1));
    const std::string head = "[OK]A\r\n" + pvt.substr(0, 40);
    // The reply line finishes in this call, while the 40 bytes of pvt after it stay held as a
    // half-built frame.
    EXPECT_EQ(framer.Feed(head.data(), int(head.size())), FLEXIO_PACKETS_READY);
    ASSERT_TRUE(framer.HasPacket());

    // Clear must drop both the queued reply packet and the 40 held bytes of pvt.
    framer.Clear();
    EXPECT_FALSE(framer.HasPacket());

    // The rest of the frame is no frame any more; a new line after it frames as usual.
    const std::string tail = pvt.substr(40) + "[OK]B\r\n";
    std::string error;
    // With the start of pvt gone, its remaining bytes no longer open a frame, so they come out as
    // one raw packet before the next reply line.
    const auto packets = FeedChunks(framer, {tail}, &error);
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[0].type, PACKET_RAW);
    EXPECT_EQ(packets[0].bytes, pvt.substr(40));
    EXPECT_EQ(packets[1], Zeph("[OK]B\r\n", "[OK]"));
    EXPECT_EQ(error, "");
}

TEST(CQZTFlexIOZephStreamProc, FlushHandsOutAFrameCutShortAsRawThenFramesOn) {
    const std::string pvt = BuildFrame("[PVT1B]", kHeader, ZephStreamFiller(91, 1));
    const std::string gga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";
    const std::string biggest = BuildFrame("[BIGB]", kHeader, ZephStreamFiller(2026, 2));
    ASSERT_EQ(biggest.size(), 2048u);

    // Each case is a name, the bytes fed, and what a flush must hand out; stray bytes and whole
    // frames already left through Feed, so they flush as nothing, and for "abc[OK]PI" only
    // "[OK]PI" is still held.
    const std::vector<framer_test::FlushCase> cases = {
        {"nothing fed", "", ""},
        {"stray bytes, handed out by Feed", "abc", ""},
        {"a whole reply line", "[OK]A\r\n", ""},
        {"a whole binary frame", pvt, ""},
        {"an open name", "[PVT", "[PVT"},
        {"a reply line without CR LF", "[OK]PI", "[OK]PI"},
        {"a reply line without LF", "[OK]PING\r", "[OK]PING\r"},
        {"stray bytes then the start of a reply line", "abc[OK]PI", "[OK]PI"},
        {"a frame then the start of the next", "[OK]A\r\n" + pvt.substr(0, 40), pvt.substr(0, 40)},
        {"a binary frame cut in its length field", pvt.substr(0, 8), pvt.substr(0, 8)},
        {"a binary frame cut in its CRC", pvt.substr(0, pvt.size() - 4), pvt.substr(0, pvt.size() - 4)},
        {"a binary frame without CR LF", WithoutLineEnd(pvt), WithoutLineEnd(pvt)},
        {"the largest binary frame without its LF", biggest.substr(0, 2047), biggest.substr(0, 2047)},
        {"a sentence cut in its body", gga.substr(0, 20), gga.substr(0, 20)},
        {"a sentence cut in its checksum", gga.substr(0, gga.size() - 3), gga.substr(0, gga.size() - 3)},
    };
    // After each flush this frame is fed to check that framing goes on as usual and the flushed
    // bytes leave nothing behind.
    const std::string next = BuildFrame("[MEAS1B]", kHeader, ZephStreamFiller(60, 4));

    framer_test::ExpectFlushHandsOutWhatIsHeld(ZephStreamMaker(), kZephStreamSourceId, cases, next, Zeph(next, "[MEAS1B]"));
}

// 3000 fits in uint16_t, so the whole buffer is offered; only the first 2048 bytes are expected in
// the packet, which is typed PACKET_ZEPH whatever its content.
TEST(CQZTFlexIOZephStreamProc, WrapRawPacketTakesUpTo2048BytesAsZeph) {
    CQZTFlexIOZephStreamProc framer(kZephStreamSourceId);
    std::string bytes = ZephStreamFiller(3000, 6);
    CQZTFlexIOPacket out;
    EXPECT_EQ(framer.WrapRawPacket(bytes.data(), uint16_t(bytes.size()), &out), FLEXIO_PACKETS_READY);
    EXPECT_EQ(out.GetType(), PACKET_ZEPH);
    EXPECT_EQ(std::string(out.GetData(), out.GetLength()), bytes.substr(0, 2048));

    EXPECT_EQ(framer.WrapRawPacket("[PING]\r\n", 8, &out), FLEXIO_PACKETS_READY);
    EXPECT_EQ(out.GetType(), PACKET_ZEPH);
    EXPECT_EQ(std::string(out.GetData(), out.GetLength()), "[PING]\r\n");

    // A zero length returns 0 and leaves out holding the previous packet; a null out also returns
    // 0.
    EXPECT_EQ(framer.WrapRawPacket("x", 0, &out), 0);
    EXPECT_EQ(std::string(out.GetData(), out.GetLength()), "[PING]\r\n");
    EXPECT_EQ(framer.WrapRawPacket("x", 1, nullptr), 0);
}

// "abc" comes out raw in the first Feed while "[O" stays held; wrapping a packet between the two
// feeds must not touch those held bytes, so the reply line still completes.
TEST(CQZTFlexIOZephStreamProc, WrapRawPacketLeavesAFrameInProgressAlone) {
    CQZTFlexIOZephStreamProc framer(kZephStreamSourceId);
    EXPECT_EQ(framer.Feed("abc[O", 5), FLEXIO_PACKETS_READY);
    CQZTFlexIOPacket wrapped;
    framer.WrapRawPacket("$GPGGA\r\n", 8, &wrapped);
    EXPECT_EQ(framer.Feed("K]PING\r\n", 8), FLEXIO_PACKETS_READY);

    EXPECT_EQ(Drain(framer), (std::vector<Packet>{ZephStreamRaw("abc"), Zeph("[OK]PING\r\n", "[OK]")}));
}

// 2000 frames whose body lengths cycle from 50 to 249 bytes are fed in 333-byte chunks, so chunk
// edges land at many different points inside frames.
TEST(CQZTFlexIOZephStreamProc, FeedingAndPoppingOnTwoThreadsLosesNothing) {
    constexpr int kFrames = 2000;
    std::string stream;
    std::vector<Packet> expected;
    for (int i = 0; i < kFrames; ++i) {
        const std::string frame =
            BuildFrame("[PVT1B]", {2200, uint32_t(i) * 1000, 0, 1}, ZephStreamFiller(50 + i % 200, i));
        stream += frame;
        expected.push_back(Zeph(frame, "[PVT1B]"));
    }

    CQZTFlexIOZephStreamProc framer(kZephStreamSourceId);
    std::atomic<bool> fed{false};
    std::thread feeder([&] {
        // The last chunk is shortened to what remains of the stream.
        for (size_t at = 0; at < stream.size(); at += 333) {
            const size_t n = std::min<size_t>(333, stream.size() - at);
            framer.Feed(stream.data() + at, int(n));
        }
        fed = true;
    });
    std::vector<Packet> received;
    while (received.size() < expected.size()) {
        if (!framer.HasPacket()) {
            // HasPacket is checked again after fed is seen true: a packet made by the last Feed
            // before fed was set would otherwise be missed, since fed is set only after every Feed
            // returns.
            if (fed && !framer.HasPacket()) break;
            std::this_thread::yield();
            continue;
        }
        CQZTFlexIOPacket packet;
        framer.PopPacket(packet);
        received.push_back(Take(packet));
    }
    feeder.join();
    EXPECT_EQ(received, expected);
    EXPECT_FALSE(framer.HasPacket());
}

}  // namespace
