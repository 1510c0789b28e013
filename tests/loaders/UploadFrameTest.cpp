/*
 * Checks the byte layout of upload frames and of the bodies put in them. BootLoadBlock::BuildBody
 * or BulkLoadBody makes a body, and BuildUploadFrame wraps it as keyword, a two-byte little-endian
 * length that counts itself, the body, and a trailer of '*', four lowercase hex CRC-16 digits and
 * CR LF. The CRC is recomputed independently and also pinned to a fixed value. The bulk-load step
 * layouts and which bootloader error codes have titles are checked as well.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "loaders/BootLoadBlock.h"
#include "loaders/BootLoadFunction.h"
#include "loaders/BootLoaderErrorTitles.h"
#include "loaders/BulkLoadBody.h"
#include "loaders/UploadFrame.h"

namespace {

// Bitwise CRC-16/XMODEM, independent of the table-driven one under test.
uint16_t BitwiseCrc16(const uint8_t* data, size_t n) {
    uint16_t crc = 0;
    for (size_t i = 0; i < n; ++i) {
        // Each byte enters the top of the register, then eight shifts follow, folding in 0x1021
        // whenever a set bit leaves bit 15.
        crc ^= uint16_t(data[i] << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? uint16_t((crc << 1) ^ 0x1021) : uint16_t(crc << 1);
    }
    return crc;
}

// A refused block fails the current test, but whatever body came back is still framed; wide
// selects the four-byte count field.
std::vector<uint8_t> Frame(const char* keyword, const BootLoadBlock& block, bool wide = false) {
    std::vector<uint8_t> body;
    std::string error;
    EXPECT_TRUE(block.BuildBody(wide, &body, &error)) << error;
    return BuildUploadFrame(keyword, body);
}

std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace

TEST(UploadFrame, PingForBootBlockOneIsTheKnownTwentyEightBytes) {
    BootLoadBlock ping;
    ping.function = ZB_PingCmd;
    const std::vector<uint8_t> frame = Frame(kBootLoadKeyword, ping);
    // Length 10 (two length bytes plus an eight-byte body), then the ping function byte 0x01, pass
    // 0, a 16-bit count and a 32-bit address, all zero.
    const uint8_t body[] = {0x0A, 0x00, 0x01, 0, 0, 0, 0, 0, 0, 0};
    std::string expected = "[BOOTLOADB]" + std::string(reinterpret_cast<const char*>(body), sizeof body);
    char trailer[8];
    std::snprintf(trailer, sizeof trailer, "*%04x\r\n", unsigned(BitwiseCrc16(body, sizeof body)));
    expected += trailer;
    // 11 keyword characters + 10 + '*', four hex digits and CR LF = 28.
    EXPECT_EQ(frame.size(), 28u);
    EXPECT_EQ(Text(frame), expected);
    // The trailer starts right after 11 + 10 bytes; pinning its digits catches a fault both CRC
    // routines might share.
    EXPECT_EQ(Text(frame).substr(21), "*d312\r\n");
}

TEST(UploadFrame, KeywordStaysOutOfTheCrcSoBothBoardsShareTheTrailer) {
    BootLoadBlock ping;
    ping.function = ZB_PingCmd;
    const std::string nav = Text(Frame(kBootLoadKeyword, ping));
    const std::string pio = Text(Frame(kBootLoadPioKeyword, ping));
    // The 14-character PIO keyword gives 14 + 10 + 7 = 31, and everything after it matches the
    // 11-character keyword's frame byte for byte.
    EXPECT_EQ(pio.size(), 31u);
    EXPECT_EQ(pio.substr(0, 14), "[BOOTLOADPIOB]");
    EXPECT_EQ(pio.substr(14), nav.substr(11));
    // The web keyword is 10 characters, so 10 + 10 + 7.
    EXPECT_EQ(Text(Frame(kWebLoadKeyword, ping)).size(), 27u);
}

TEST(UploadFrame, CrcCoversLengthFieldAndBody) {
    BootLoadBlock block;
    block.function = ZB_LoadCmd;
    block.pass = 1;
    const uint8_t data[] = {1, 2, 3};
    block.count = 3;
    block.data = data;
    block.dataSize = 3;
    const std::vector<uint8_t> frame = Frame(kBootLoadKeyword, block);
    // Keyword 11, length field 13 (2 + 8 header + 3 data), trailer 7; the four CRC digits start at
    // 11 + 13 + 1 = 25.
    ASSERT_EQ(frame.size(), 11u + 13 + 7);
    EXPECT_EQ(frame[11] | (frame[12] << 8), 13);
    char digits[5];
    std::snprintf(digits, sizeof digits, "%04x", unsigned(BitwiseCrc16(frame.data() + 11, 13)));
    EXPECT_EQ(Text(frame).substr(25, 4), digits);
    // Changing only the pass byte must change the digits, so the header bytes are inside the CRC.
    block.pass = 2;
    EXPECT_NE(Text(Frame(kBootLoadKeyword, block)).substr(25, 4), digits);
}

TEST(UploadFrame, CountWidthFollowsMode) {
    BootLoadBlock ping;
    ping.function = WEB_PingCmd;
    // Byte 10 is the low length byte after the 10-character web keyword: 2 + 8 narrow, 2 + 10 once
    // the count takes four bytes.
    EXPECT_EQ(Frame(kWebLoadKeyword, ping, false)[10], 10);
    EXPECT_EQ(Frame(kWebLoadKeyword, ping, true)[10], 12);
    BootLoadBlock setup;
    setup.function = ZB_SetupCmd;
    setup.count = 4;
    setup.address = 0x01020304;
    const uint8_t highest[] = {0xFF, 0xFF, 0x0F, 0x00};
    setup.data = highest;
    setup.dataSize = 4;
    std::vector<uint8_t> body;
    std::string error;
    ASSERT_TRUE(setup.BuildBody(false, &body, &error));
    // Function 5, pass 0, count 4 as two little-endian bytes, address 0x01020304 little-endian,
    // then the four data bytes as given.
    EXPECT_EQ(body, (std::vector<uint8_t>{5, 0, 4, 0, 4, 3, 2, 1, 0xFF, 0xFF, 0x0F, 0}));
    ASSERT_TRUE(setup.BuildBody(true, &body, &error));
    // Wide mode only widens the count to four bytes; everything after it moves two places on.
    EXPECT_EQ(body, (std::vector<uint8_t>{5, 0, 4, 0, 0, 0, 4, 3, 2, 1, 0xFF, 0xFF, 0x0F, 0}));
}

TEST(UploadFrame, WebSetupCarriesFileSizeAndNameWithNul) {
    const std::string name = "A:/WEB/QZT/INDEX.HTM";
    BootLoadBlock setup;
    setup.function = WEB_SetupCmd;
    setup.count = 3000;
    setup.data = reinterpret_cast<const uint8_t*>(name.c_str());
    setup.dataSize = name.size() + 1;
    const std::vector<uint8_t> frame = Frame(kWebLoadKeyword, setup);
    // A 20-character name plus its NUL is 21 data bytes; the length field counts 2 + 8 + 21.
    EXPECT_EQ(frame[10] | (frame[11] << 8), 10 + 21);
    // The count sits at frame bytes 14 and 15 and carries the file size; the name follows the
    // header at byte 20.
    EXPECT_EQ(frame[14] | (frame[15] << 8), 3000);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(frame.data() + 20)), name);
    EXPECT_EQ(frame[20 + 20], 0);
    EXPECT_EQ(frame.size(), 10u + 2 + 8 + 21 + 7);
}

TEST(UploadFrame, RefusesOversizedAndMissingData) {
    std::vector<uint8_t> body;
    std::string error;
    BootLoadBlock tooBig;
    tooBig.function = ZB_LoadCmd;
    tooBig.count = 2049;
    // 2049 is one over the 2048-byte limit; the refusal text names the count.
    EXPECT_FALSE(tooBig.BuildBody(false, &body, &error));
    EXPECT_EQ(error, "Error, count too big = 2049");
    BootLoadBlock noData;
    noData.function = ZB_LoadCmd;
    noData.count = 5;
    // A non-zero dataSize with a null data pointer is refused rather than read.
    noData.dataSize = 5;
    EXPECT_FALSE(noData.BuildBody(false, &body, &error));
    EXPECT_EQ(error, "Error copy data from NULL buffer");
    std::vector<uint8_t> full(2048, 0xAB);
    BootLoadBlock largest;
    largest.function = ZB_LoadCmd;
    largest.count = 2048;
    largest.data = full.data();
    largest.dataSize = full.size();
    ASSERT_TRUE(largest.BuildBody(false, &body, &error));
    // The largest body under the longest keyword: 14 + 2 + 8 + 2048 + 7 = 2079 bytes must equal
    // kMaxUploadFrameSize.
    EXPECT_EQ(BuildUploadFrame(kBootLoadPioKeyword, body).size(), kMaxUploadFrameSize);
}

TEST(BulkLoadBody, LayoutsOfTheThreeSteps) {
    const std::vector<uint8_t> setup =
        BulkLoadBody::Setup(BulkLoadBody::kUserHeightMap, 3, 2500, "GEOID99", "User-Defined");
    // 88 bytes: step 1, the kind (1 for the user height map), two 16-bit fields, the name in a
    // 16-byte slot at 8 and the description in a 64-byte slot at 24.
    ASSERT_EQ(setup.size(), 88u);
    EXPECT_EQ(setup[0], 1);
    EXPECT_EQ(setup[1], 1);
    EXPECT_EQ(setup[2] | (setup[3] << 8), 3);
    EXPECT_EQ(setup[4] | (setup[5] << 8), 2500);
    EXPECT_STREQ(reinterpret_cast<const char*>(&setup[8]), "GEOID99");
    EXPECT_STREQ(reinterpret_cast<const char*>(&setup[24]), "User-Defined");
    // After the bulk keyword the length's low byte sits at index 11 and reads 88 + 2.
    EXPECT_EQ(BuildUploadFrame(kBulkLoadKeyword, setup)[11], 90);
    const std::vector<uint8_t> gravity =
        BulkLoadBody::Setup(BulkLoadBody::kGravityModel, 1, 10, "EGM96-LONGER-THAN-16", std::string(70, 'd'));
    // Text longer than its slot is cut to the slot size, 16 bytes for the name and 64 for the
    // description.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&gravity[8]), 16), "EGM96-LONGER-THA");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&gravity[24]), 64), std::string(64, 'd'));
    std::vector<uint8_t> table(1200, 7);
    // A 1200-byte table yields a 1004-byte data body, so one call does not carry the whole buffer.
    EXPECT_EQ(BulkLoadBody::Data(0, 1, table.data(), table.size()).size(), 1004u);
    const std::vector<uint8_t> end = BulkLoadBody::DataEnd(0, 0xA1B2C3D4);
    // Step 3, a zero byte, then 0xA1B2C3D4 in little-endian order.
    EXPECT_EQ(end, (std::vector<uint8_t>{3, 0, 0xD4, 0xC3, 0xB2, 0xA1}));
}

TEST(BootLoaderErrorTitles, KnownCodesOnly) {
    EXPECT_STREQ(BootLoaderErrorTitle(0), "Ping Target Error");
    EXPECT_STREQ(BootLoaderErrorTitle(5), "Bad CRC");
    EXPECT_STREQ(BootLoaderErrorTitle(10), "Firmware Not Compatible With This Product");
    EXPECT_STREQ(BootLoaderErrorTitle(100), "SubID Error");
    // Codes without a title give nullptr, including 11, one past the 10 above.
    EXPECT_EQ(BootLoaderErrorTitle(11), nullptr);
    EXPECT_EQ(BootLoaderErrorTitle(42), nullptr);
}
