/*
 * Decodes receiver reply packets for the three loaders and maps port words to port ids. Each
 * packet starts with a length byte and a zero byte, then function and pass or step bytes; boot and
 * web replies put a count and a 32-bit address after them, bulk replies kind-specific fields. The
 * checks cover which bytes each decoder reads, that short packets are refused without disturbing
 * the last good result, and the text limits.
 */
#include <gtest/gtest.h>

#include <vector>

#include "loaders/BootLoadReply.h"
#include "loaders/BulkLoadReply.h"
#include "loaders/ReceiverPortId.h"
#include "loaders/WebLoadReply.h"

namespace {

std::vector<uint8_t> BootReplyBytes(uint8_t function, uint8_t pass, uint16_t count, uint32_t address,
                                    std::vector<uint8_t> data = {}) {
    // Byte 0 is the total length, set after the data is appended and keeping only its low byte;
    // then zero, function, pass, a 16-bit count and a 32-bit address little-endian, 10 header
    // bytes in all.
    std::vector<uint8_t> b = {0,
                              0,
                              function,
                              pass,
                              uint8_t(count),
                              uint8_t(count >> 8),
                              uint8_t(address),
                              uint8_t(address >> 8),
                              uint8_t(address >> 16),
                              uint8_t(address >> 24)};
    for (uint8_t byte : data) b.push_back(byte);
    b[0] = uint8_t(b.size());
    return b;
}

}  // namespace

TEST(BootLoadReply, ReadsDataByteOnlyForCountOne) {
    BootLoadReply reply;
    // Count 1 makes the decoder read the single byte after the 10-byte header into data.
    std::vector<uint8_t> ack = BootReplyBytes(8, 1, 1, 0x1000, {42});
    ASSERT_TRUE(reply.Decode(ack.data(), ack.size()));
    EXPECT_EQ(reply.function, 8);
    EXPECT_TRUE(reply.Ok());
    EXPECT_EQ(reply.address, 0x1000u);
    EXPECT_EQ(reply.data, 42);
    std::vector<uint8_t> two = BootReplyBytes(8, 1, 2, 0x1000, {42, 43});
    ASSERT_TRUE(reply.Decode(two.data(), two.size()));
    // With count 2 the data field is 0, not the first byte.
    EXPECT_EQ(reply.data, 0);
}

TEST(BootLoadReply, TruncatedRepliesAreRefusedAndLeaveTheLastOne) {
    BootLoadReply reply;
    std::vector<uint8_t> good = BootReplyBytes(2, 1, 0, 1);
    ASSERT_TRUE(reply.Decode(good.data(), good.size()));
    // Every prefix of the 10-byte header, the empty one included, must be refused.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        std::vector<uint8_t> shortReply(good.begin(), good.begin() + long(cut));
        EXPECT_FALSE(reply.Decode(shortReply.data(), shortReply.size())) << cut;
    }
    std::vector<uint8_t> missingByte = BootReplyBytes(8, 1, 1, 0x2000);
    // Count 1 promises a data byte the packet lacks, so it is refused; the fields still hold the
    // ping reply decoded first.
    EXPECT_FALSE(reply.Decode(missingByte.data(), missingByte.size()));
    EXPECT_EQ(reply.function, 2);
    EXPECT_EQ(reply.address, 1u);
}

TEST(WebLoadReply, FunctionElevenSwitchesToWideCountsForItself) {
    // function 11, ok, 32-bit count 0x00010203, address 0, text
    std::vector<uint8_t> wideReply = {0, 0, 11, 1, 3, 2, 1, 0, 0, 0, 0, 0, 'h', 'i', 0, 'x'};
    bool wide = false;
    WebLoadReply reply;
    // Function 11 carries a four-byte count at 4..7, so the address moves to 8..11 and the text
    // starts at 12, ending at the NUL before 'x'.
    ASSERT_TRUE(reply.Decode(wideReply.data(), wideReply.size(), &wide));
    EXPECT_TRUE(wide);
    EXPECT_EQ(reply.count, 0x010203u);
    EXPECT_EQ(reply.text, "hi");
    std::vector<uint8_t> narrow = {0, 0, 2, 1, 5, 0, 0, 0, 0, 0};
    // A function-2 reply reports narrow again: the flag follows each decoded reply.
    ASSERT_TRUE(reply.Decode(narrow.data(), narrow.size(), &wide));
    EXPECT_FALSE(wide);
    EXPECT_EQ(reply.count, 5u);
    EXPECT_EQ(reply.text, "");
}

TEST(WebLoadReply, TextStopsAtPacketEndAndAtTheLimit) {
    // With no NUL the text runs to the packet end; byte 3 being 0 reads as not ok.
    std::vector<uint8_t> noNul = {0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 'B', 'a', 'd'};
    bool wide = false;
    WebLoadReply reply;
    ASSERT_TRUE(reply.Decode(noNul.data(), noNul.size(), &wide));
    EXPECT_EQ(reply.text, "Bad");
    EXPECT_EQ(reply.ok, 0);
    std::vector<uint8_t> huge = {0, 0, 4, 0, 0, 0, 0, 0, 0, 0};
    // 1500 text bytes are cut to kMaxText.
    huge.resize(huge.size() + 1500, 'z');
    ASSERT_TRUE(reply.Decode(huge.data(), huge.size(), &wide));
    EXPECT_EQ(reply.text.size(), WebLoadReply::kMaxText);
    // A function-11 reply with only the 10 narrow header bytes lacks its wide fields; it is
    // refused and the flag is not left set.
    std::vector<uint8_t> truncatedWide = {0, 0, 11, 1, 0, 0, 0, 0, 0, 0};
    EXPECT_FALSE(reply.Decode(truncatedWide.data(), truncatedWide.size(), &wide));
    EXPECT_FALSE(wide);
}

TEST(BulkLoadReply, KindSpecificFields) {
    BulkLoadReply reply;
    // Ack: length, zero, kind 0x10, step 2, byte 4, then a 32-bit frame number at 5..8.
    std::vector<uint8_t> ack = {9, 0, 0x10, 2, 1, 7, 0, 0, 0};
    ASSERT_TRUE(reply.Decode(ack.data(), ack.size()));
    EXPECT_EQ(reply.frameNumber, 7u);
    // Nak kind 0x20: error type at byte 5, last valid frame as 32 bits at 6..9.
    std::vector<uint8_t> nak = {10, 0, 0x20, 3, 0, 1, 5, 0, 0, 0};
    ASSERT_TRUE(reply.Decode(nak.data(), nak.size()));
    EXPECT_EQ(reply.errorType, 1);
    EXPECT_EQ(reply.lastValidFrame, 5u);
    // Six bytes end before the last valid frame, so this nak is refused.
    std::vector<uint8_t> shortNak = {6, 0, 0x20, 2, 0, 1};
    EXPECT_FALSE(reply.Decode(shortNak.data(), shortNak.size()));
    // A five-byte ack still decodes, with the step read from byte 3.
    std::vector<uint8_t> setupAck = {5, 0, 0x10, 1, 1};
    ASSERT_TRUE(reply.Decode(setupAck.data(), setupAck.size()));
    EXPECT_EQ(reply.step, 1);
}

TEST(BulkLoadReply, NakTexts) {
    const struct {
        uint8_t type;
        const char* text;
    } cases[] = {{1, "NAK: Invalid data ID"},
                 {6, "NAK: CRC failed"},
                 {11, "NAK: State transition error"},
                 {0, "NAK: Unknown error_type 0"},
                 {12, "NAK: Unknown error_type 12"}};
    // Types 1 to 11 have texts; others, 0 and 12 here, name the number.
    for (const auto& c : cases) EXPECT_EQ(BulkLoadReply::NakText(c.type), c.text) << int(c.type);
}

TEST(ReceiverPortId, WordsOfBothTables) {
    const struct {
        const char* word;
        uint8_t firmware;
        uint8_t web;
    } cases[] = {{"1", 1, 1},     {"6", 6, 6},  {"7", 2, 2},   {"USB1", 7, 7},
                 {"USB2", 2, 7},  {"BT", 8, 8}, {"BT1", 2, 8}, {"ETH1", 9, 9},
                 {"ETH4", 2, 12}, {"", 2, 2},   {"12", 2, 2},  {"usb1", 2, 2}};
    // "7", "12", the empty word and lowercase "usb1" fall back to id 2 in both tables; USB2, BT1
    // and ETH4 are known only to the web-page table, and matching is case-sensitive.
    for (const auto& c : cases) {
        EXPECT_EQ(ReceiverPortIdFromWord(c.word, PortWordTable::kFirmware), c.firmware) << c.word;
        EXPECT_EQ(ReceiverPortIdFromWord(c.word, PortWordTable::kWebPages), c.web) << c.word;
    }
    // Leading spaces are skipped and the word ends at a space or the line end.
    EXPECT_EQ(FirstReplyWord("  USB1 extra\r\n"), "USB1");
    EXPECT_EQ(FirstReplyWord("3\r\n"), "3");
}
