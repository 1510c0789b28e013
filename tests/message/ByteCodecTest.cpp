#include "message/ByteCodec.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

TEST(ByteCodec, ReadersTakeLittleEndianFieldsAndAdvance) {
    const uint8_t bytes[] = {0xAB, 0x34, 0x12, 0x56, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12,
                             0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0xBF};
    const uint8_t* cursor = bytes;
    EXPECT_EQ(ReadU8(&cursor), 0xAB);
    EXPECT_EQ(ReadU16LE(&cursor), 0x1234);
    UInt24 record;
    UInt24 returned = ReadU24LE(&record, &cursor);
    EXPECT_EQ(record.low, 0x3456);
    EXPECT_EQ(record.high, 0x12);
    EXPECT_EQ(returned.Value(), 0x123456u);
    EXPECT_EQ(ReadU32LE(&cursor), 0x12345678u);
    EXPECT_EQ(ReadF32LE(&cursor), 1.0f);
    EXPECT_EQ(ReadF64LE(&cursor), -1.0);
    EXPECT_EQ(cursor, bytes + sizeof bytes);
}

TEST(ByteCodec, TwentyFourBitSignedValueExtendsBit23) {
    struct Case {
        uint16_t low;
        uint8_t high;
        int32_t expected;
    };
    const Case cases[] = {{0x3456, 0x12, 0x123456}, {0xFFFF, 0xFF, -1}, {0x0000, 0x80, -0x800000}, {0xFFFF, 0x7F, 0x7FFFFF}};
    for (const Case& c : cases) {
        UInt24 value{c.low, c.high};
        EXPECT_EQ(value.SignedValue(), c.expected) << std::hex << c.high << c.low;
    }
}

TEST(ByteCodec, WritersStoreLittleEndianLayouts) {
    struct Case {
        const char* what;
        std::vector<uint8_t> expected;
        uint8_t* (*write)(uint8_t*);
    };
    const Case cases[] = {
        {"U8 keeps the low byte", {0xCD}, [](uint8_t* p) { return WriteU8(p, 0x1ABCD); }},
        {"U16 low byte first", {0x34, 0x12}, [](uint8_t* p) { return WriteU16LE(p, 0xFF1234); }},
        {"U32 low byte first", {0x78, 0x56, 0x34, 0x12}, [](uint8_t* p) { return WriteU32LE(p, 0x12345678); }},
        {"F64 of 1.0", {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}, [](uint8_t* p) { return WriteF64LE(p, 1.0); }},
    };
    for (const Case& c : cases) {
        std::array<uint8_t, 16> buffer;
        buffer.fill(0xEE);
        uint8_t* end = c.write(buffer.data());
        ASSERT_EQ(size_t(end - buffer.data()), c.expected.size()) << c.what;
        EXPECT_EQ(std::vector<uint8_t>(buffer.data(), end), c.expected) << c.what;
        EXPECT_EQ(buffer[c.expected.size()], 0xEE) << c.what << ": wrote past its width";
    }
}

TEST(ByteCodec, WriterAndCursorRoundTrip) {
    uint8_t buffer[32];
    ByteWriter writer(buffer, sizeof buffer);
    writer.U8(7).U16(0xBEEF).U24(0xABCDEF).U32(0xDEADBEEF).F32(-2.5f).F64(3.141592653589793);
    ASSERT_TRUE(writer.Ok());
    ASSERT_EQ(writer.Size(), 22u);

    ByteCursor cursor(buffer, writer.Size());
    EXPECT_EQ(cursor.U8(), 7);
    EXPECT_EQ(cursor.U16(), 0xBEEF);
    EXPECT_EQ(cursor.U24().Value(), 0xABCDEFu);
    EXPECT_EQ(cursor.U32(), 0xDEADBEEFu);
    EXPECT_EQ(cursor.F32(), -2.5f);
    EXPECT_EQ(cursor.F64(), 3.141592653589793);
    EXPECT_TRUE(cursor.Ok());
    EXPECT_EQ(cursor.Remaining(), 0u);
}

TEST(ByteCursor, ReadPastTheEndFailsForGoodWithoutMoving) {
    const uint8_t bytes[] = {1, 2, 3};
    ByteCursor cursor(bytes, sizeof bytes);
    EXPECT_EQ(cursor.U16(), 0x0201);
    EXPECT_EQ(cursor.U16(), 0) << "only one byte is left";
    EXPECT_FALSE(cursor.Ok());
    EXPECT_EQ(cursor.Position(), bytes + 2);
    EXPECT_EQ(cursor.U8(), 0) << "a failed cursor stays failed even where a byte is left";
    EXPECT_EQ(cursor.Remaining(), 0u);
}

TEST(ByteCursor, SubCursorIsBoundedAndAdvancesTheParent) {
    const uint8_t bytes[] = {1, 2, 3, 4, 5};
    ByteCursor cursor(bytes, sizeof bytes);
    ByteCursor sub = cursor.Sub(2);
    EXPECT_EQ(cursor.U8(), 3);
    EXPECT_EQ(sub.U16(), 0x0201);
    EXPECT_EQ(sub.U8(), 0);
    EXPECT_FALSE(sub.Ok());
    EXPECT_TRUE(cursor.Ok());

    ByteCursor tooLong = cursor.Sub(3);
    EXPECT_FALSE(tooLong.Ok());
    EXPECT_FALSE(cursor.Ok());
}

TEST(ByteCursor, BytesCopiesOnlyWhatIsPresent) {
    const uint8_t bytes[] = {9, 8, 7};
    ByteCursor cursor(bytes, sizeof bytes);
    uint8_t out[4] = {0, 0, 0, 0};
    EXPECT_FALSE(cursor.Bytes(out, 4));
    EXPECT_EQ(out[0], 0) << "a short copy copies nothing";
    ByteCursor again(bytes, sizeof bytes);
    EXPECT_TRUE(again.Bytes(out, 3));
    EXPECT_EQ(out[2], 7);
}

TEST(ByteWriter, WriteThatDoesNotFitWritesNothingAndFails) {
    uint8_t buffer[5] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    ByteWriter writer(buffer, 3);
    writer.U16(0x1234).U16(0x5678).U8(1);
    EXPECT_FALSE(writer.Ok());
    EXPECT_EQ(writer.Size(), 2u);
    EXPECT_EQ(buffer[2], 0xEE);
}
