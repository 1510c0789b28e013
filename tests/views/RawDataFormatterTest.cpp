/*
 * Checks the line RawDataFormatter::Format writes for one packet in each mode. Ascii shows text
 * packets as they came and binary ones by name and length. Hex shows a label and then each byte as
 * two hex digits and a space. Nmea passes only NMEA sentences. Every non-empty line ends in CR LF.
 */
#include <gtest/gtest.h>

#include <string>

#include "flexio/FlexIOTypes.h"
#include "tests/support/FrameWriter.h"
#include "tests/support/PvtPayload.h"
#include "views/RawDataFormatter.h"

namespace {

using Mode = RawDataFormatter::Mode;

std::string Format(Mode mode, int type, const std::string& name, const std::string& bytes) {
    return RawDataFormatter::Format(mode, type, name, bytes.data(), bytes.size());
}

// Two hex digits and a space per byte. The four-character buffer holds those three plus the
// terminating NUL.
std::string HexOf(const std::string& bytes) {
    std::string hex;
    for (unsigned char c : bytes) {
        char digits[4];
        std::snprintf(digits, sizeof digits, "%02X ", c);
        hex += digits;
    }
    return hex;
}

// A full-payload PVT1B frame, built with form 0, used as the binary packet in these tests.
const std::string kPvtFrame =
    BuildFrame("[PVT1B]", FrameHeader{2250, 345600000, 0, 0}, PvtFullPayload(SamplePvtFullValues()));

TEST(RawDataFormatterTest, BinaryFrameShowsItsNameAndLengthInAscii) {
    EXPECT_EQ(Format(Mode::Ascii, PACKET_ZEPH, "[PVT1B]", kPvtFrame),
              "[PVT1B]... Len" + std::to_string(kPvtFrame.size()) + "\r\n");
}

TEST(RawDataFormatterTest, HexShowsTheLabelOnceThenEveryFurtherByte) {
    const std::string line = Format(Mode::Hex, PACKET_ZEPH, "[PVT1B]", kPvtFrame);
    // The seven characters of [PVT1B] serve as the label, so the hex begins at the byte after the
    // name.
    EXPECT_EQ(line, "[PVT1B]" + HexOf(kPvtFrame.substr(7)) + "\r\n");
    // The two length bytes follow the label, and the frame's CR LF ends the bytes.
    EXPECT_EQ(line.substr(7, 6), HexOf(kPvtFrame.substr(7, 2)));
    EXPECT_NE(line.find("0D 0A \r\n"), std::string::npos);

    EXPECT_EQ(Format(Mode::Hex, PACKET_ZEPH, "[OK]", "[OK]OUTPUT\r\n"), "[OK]4F 55 54 50 55 54 0D 0A \r\n");
}

TEST(RawDataFormatterTest, HexOfUnbracketedPacketsKeepsTheirFirstBytes) {
    EXPECT_EQ(Format(Mode::Hex, PACKET_NMEA, "$GPGGA", "$GP\r\n"), "[NMEA]24 47 50 0D 0A \r\n");
    // Packets without a bracketed name get a fixed label for their type, and none of their bytes
    // are skipped.
    EXPECT_EQ(Format(Mode::Hex, PACKET_RAW, "00", std::string("\x00\xFF", 2)), "[CHAF]00 FF \r\n");
    EXPECT_EQ(Format(Mode::Hex, PACKET_BLOCK, "12", "AB"), "[UNDEFINED]41 42 \r\n");
    // A name that is not the packet's first bytes skips nothing.
    EXPECT_EQ(Format(Mode::Hex, PACKET_ZEPH, "[OK]", "[O"), "[OK]5B 4F \r\n");
}

TEST(RawDataFormatterTest, AsciiShowsTextLinesRawBytesAndUnknownTypes) {
    struct Case {
        Mode mode;
        int type;
        std::string name, bytes, expected;
    } cases[] = {
        {Mode::Ascii, PACKET_ZEPH, "[OK]", "[OK]OUTPUT\r\n", "[OK]OUTPUT\r\n"},
        {Mode::Ascii, PACKET_ZEPH, "[OK]", "[OK]OUTPUT", "[OK]OUTPUT\r\n"},
        {Mode::Ascii, PACKET_NMEA, "$GPGGA", "$GPGGA,1*00\r\n", "$GPGGA,1*00\r\n"},
        {Mode::Ascii, PACKET_RAW, "00",
         std::string("A\x00\x7F"
                     "B",
                     4),
         "[CHAF]...Len4 : A..B\r\n"},
        {Mode::Ascii, PACKET_BLOCK, "12", "xyz", "[UNDEFINED]...Len3\r\n"},
        {Mode::Nmea, PACKET_NMEA, "$GPGSV", "$GPGSV,1\r\n", "$GPGSV,1\r\n"},
        {Mode::Nmea, PACKET_ZEPH, "[OK]", "[OK]\r\n", ""},
        {Mode::Nmea, PACKET_RAW, "00", "abc", ""},
    };
    // Text lines missing CR LF get one added. Raw bytes show their length and then the bytes, with
    // NUL and DEL as dots. Blocks show only their length. Nmea mode gives an empty string for
    // anything but NMEA.
    for (const Case& c : cases) EXPECT_EQ(Format(c.mode, c.type, c.name, c.bytes), c.expected) << c.bytes;
}

}  // namespace
