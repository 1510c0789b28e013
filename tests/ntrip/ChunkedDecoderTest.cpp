/*
 * Checks the chunked transfer decoding. ChunkOf wraps one piece as one chunk. ChunkedDecoder::Feed
 * appends decoded bytes to the output string, returns false once the coding is broken and keeps
 * the reason in error(). Finished turns true only after the zero-size chunk and its trailer. The
 * same coding is fed in arbitrary pieces to show the decoder keeps its place between calls.
 */
#include <gtest/gtest.h>

#include "ntrip/ChunkedDecoder.h"
#include "ntrip/ChunkedEncoder.h"

namespace {

// The chunk data holds a CR LF pair, so the decoder must count bytes by the size line rather than
// look for line ends.
const std::string kBinary = std::string("\xD3\x00\x02\r\n\x00\x01", 7);
// Sizes are hex: 7 bytes, then a = 10 with an extension after the semicolon, then 1F = 31, then
// the zero chunk with one trailer field and the closing blank line.
const std::string kCoded = "7\r\n" + kBinary + "\r\n" + "a;name=value\r\n0123456789\r\n" + "1F\r\n" +
                           std::string(31, 'x') + "\r\n" + "0\r\nTrailer: yes\r\n\r\n";
const std::string kDecoded = kBinary + "0123456789" + std::string(31, 'x');

TEST(ChunkedEncoderTest, EachPieceIsOneChunkTheDecoderGivesBackWhole) {
    EXPECT_EQ(ChunkOf("hello"), "5\r\nhello\r\n");
    // An empty piece gives no chunk at all, since a zero-size chunk would end the stream.
    EXPECT_EQ(ChunkOf(""), "");
    const std::string big(300, '\xD3');
    // 300 is 0x12C, written in upper case.
    EXPECT_EQ(ChunkOf(big).substr(0, 5), "12C\r\n");
    ChunkedDecoder decoder;
    std::string out;
    ASSERT_TRUE(decoder.Feed(ChunkOf("hello") + ChunkOf(big) + "0\r\n\r\n", out));
    EXPECT_EQ(out, "hello" + big);
    EXPECT_TRUE(decoder.Finished());
}

TEST(ChunkedDecoderTest, DecodesTheSameAtEverySplitPoint) {
    for (size_t first = 0; first <= kCoded.size(); ++first) {
        // The first cut takes every offset; the second steps by 5 to keep the number of pairs
        // down.
        for (size_t second = first; second <= kCoded.size(); second += 5) {
            ChunkedDecoder decoder;
            std::string out;
            ASSERT_TRUE(decoder.Feed(kCoded.substr(0, first), out));
            ASSERT_TRUE(decoder.Feed(kCoded.substr(first, second - first), out));
            ASSERT_TRUE(decoder.Feed(kCoded.substr(second), out)) << decoder.error();
            ASSERT_EQ(out, kDecoded) << first << "/" << second;
            ASSERT_TRUE(decoder.Finished());
        }
    }
}

TEST(ChunkedDecoderTest, OneByteAtATimeAndLfOnlyLineEnds) {
    // Bare LF line ends and a space after a size are both accepted.
    const std::string coded = "3\nabc\n2 \nde\n0\n\n";
    ChunkedDecoder decoder;
    std::string out;
    for (char c : coded) ASSERT_TRUE(decoder.Feed(std::string_view(&c, 1), out));
    EXPECT_EQ(out, "abcde");
    EXPECT_TRUE(decoder.Finished());
}

TEST(ChunkedDecoderTest, NotFinishedBeforeTheLastChunksTrailer) {
    ChunkedDecoder decoder;
    std::string out;
    ASSERT_TRUE(decoder.Feed("2\r\nab\r\n0\r\n", out));
    EXPECT_FALSE(decoder.Finished());
    ASSERT_TRUE(decoder.Feed("\r\n", out));
    EXPECT_TRUE(decoder.Finished());
}

TEST(ChunkedDecoderTest, RefusesBrokenCoding) {
    const std::pair<std::string, const char*> cases[] = {
        {"zz\r\nab\r\n", "a chunk's size is malformed"},
        {"\r\nab\r\n", "a chunk's size is malformed"},
        {"2x\r\nab\r\n", "a chunk's size is malformed"},
        {"-2\r\nab\r\n", "a chunk's size is malformed"},
        {"2\r\nabc\r\n", "a chunk does not end where its size says"},
        {"FFFFFFFFFFFFFFFFFFFF\r\n", "a chunk is larger than this client takes"},
        {"5" + std::string(5000, ' ') + "\r\n", "a chunk header line is too long"},
    };
    for (const auto& [coded, reason] : cases) {
        ChunkedDecoder decoder;
        std::string out;
        EXPECT_FALSE(decoder.Feed(coded, out)) << coded.substr(0, 20);
        EXPECT_EQ(decoder.error(), reason) << coded.substr(0, 20);
        // Once broken, the decoder refuses even well-formed input.
        EXPECT_FALSE(decoder.Feed("2\r\nab\r\n", out));
    }
}

}  // namespace
