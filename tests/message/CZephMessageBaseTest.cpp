/*
 * Exercises CZephMessageBase's frame reader and base decoder on byte strings built by the test
 * helpers and written to temporary files. ReadFrame scans a stream for a given bracketed name,
 * checks the little-endian length field, reads the bytes it counts and then the seven-byte trailer
 * of a star, four hex CRC digits and CR LF. It returns the frame size or one of the kReadFrame
 * codes, and the tests pin both the result and where the file position is left. The base Decode
 * keeps a zero-padded copy of the frame, and ParseHeader stores the nine header bytes and hands
 * subclasses a cursor over the payload. ReadFromFile chains reading and decoding, and a small
 * subclass that accepts only form 1 shows how a refused decode is reported.
 */
#include "message/CZephMessageBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include "message/Crc.h"
#include <string>

#include "tests/support/FrameWriter.h"
#include "tests/support/TempFile.h"

namespace {

// Decodes form 1 only: one U32 payload field.
class FormOneMessage : public CZephMessageBase {
public:
    // The base keeps this name: ParseHeader gets it back through GetFrameName, and ReadFromFile
    // passes over frames with other names, as the last test shows.
    FormOneMessage() : CZephMessageBase("[TEST1B]") {}

    bool Decode(const char* frame, int length) override {
        // The base call runs first so the stored raw copy is refreshed even when the checks below
        // refuse the frame; its return value is not used.
        CZephMessageBase::Decode(frame, length);
        // ParseHeader stores length, week, time and the format byte in the base before the form
        // check, so GetTowMs shows the header of a frame this class then refuses.
        ByteCursor payload = ParseHeader(frame, length, GetFrameName());
        if (GetForm() != 1) return false;
        // The U32 is read before Ok is checked, and value is assigned only after that check, so a
        // header that failed or a payload that ran short leaves value as it was (0 in the bounds
        // test).
        const uint32_t v = payload.U32();
        if (!payload.Ok()) return false;
        value = v;
        return true;
    }

    // Last accepted payload value; it stays 0 until a form-1 frame decodes.
    uint32_t value = 0;
};

// Fills a payload with i * 7 + 3, wrapping in a char, so bytes 0, 1 and 2 are 3, 10 and 17:
// neighbouring bytes differ and none looks like zero padding.
std::string BasePayload(size_t size) {
    std::string payload(size, '\0');
    for (size_t i = 0; i < size; ++i) payload[i] = char(i * 7 + 3);
    return payload;
}

struct ReadResult {
    int code;
    long long position;
};

// Reads one frame and reports the stream position right after the call, so a test can check how
// far each result, error or not, consumed the file.
ReadResult ReadNext(FILE* file, const char* name, char* out, int maxScan = -1) {
    const int code = CZephMessageBase::ReadFrame(file, name, out, maxScan);
    return {code, static_cast<long long>(ftello(file))};
}

}  // namespace

TEST(ReadFrame, FrameOfLength100IsReadWhole) {
    // A 91-byte payload gives a length field of 9 + 91 = 100, and the 7-byte name plus the 7-byte
    // trailer make the frame 7 + 100 + 7 = 114 bytes.
    const std::string frame = BuildFrame("[PVT1B]", {1500, 345678, 2, 3}, BasePayload(91));
    ASSERT_EQ(frame.size(), 114u);
    TempFile file(frame);
    char out[kMaxFrameSize];
    EXPECT_EQ(CZephMessageBase::ReadFrame(file.OpenForReading(), "[PVT1B]", out, -1), 114);
    EXPECT_EQ(std::string(out, 114), frame);
}

TEST(ReadFrame, WalksALogWithNoiseDamageAndATruncatedFrame) {
    // The leading noise holds '[' bytes and a partial name, so the scanner must drop several false
    // starts before the first frame.
    const std::string garbage = "\x01\x02[PV garbage [[ \xff";
    const std::string stray = "[";
    const std::string first = BuildFrame("[PVT1B]", {2000, 1000, 0, 0}, BasePayload(20));
    std::string damaged = BuildFrame("[PVT1B]", {2000, 2000, 0, 0}, BasePayload(20));
    damaged[12] ^= 0x01;  // one payload bit
    const std::string other = BuildFrame("[MEAS1B]", {2000, 2500, 0, 0}, BasePayload(30));
    const std::string second = BuildFrame("[PVT1B]", {2000, 3000, 0, 0}, BasePayload(20), true);
    // Only the first 30 bytes are kept, so the length field promises more bytes than the file
    // still holds.
    const std::string truncated = BuildFrame("[PVT1B]", {2000, 4000, 0, 0}, BasePayload(20)).substr(0, 30);

    const std::string log = garbage + stray + first + damaged + other + second + truncated;
    TempFile file(log);
    FILE* in = file.OpenForReading();
    char out[kMaxFrameSize];

    long long end = 0;
    // Each entry is a code and the file position after one call. The frame with another name is
    // passed over, so its bytes count toward the next PVT1B frame's end. The CRC mismatch still
    // consumes the damaged frame whole, and the cut frame consumes the rest of the file and ends
    // as kReadFrameNoStar, after which only end of file remains.
    const ReadResult expected[] = {
        {int(first.size()), end += garbage.size() + stray.size() + first.size()},
        {kReadFrameCrcMismatch, end += damaged.size()},
        {int(second.size()), end += other.size() + second.size()},
        {kReadFrameNoStar, end += truncated.size()},
        {kReadFrameEndOfFile, end},
    };
    for (const ReadResult& want : expected) {
        const ReadResult got = ReadNext(in, "[PVT1B]", out);
        EXPECT_EQ(got.code, want.code);
        EXPECT_EQ(got.position, want.position) << "after result " << want.code;
    }
}

TEST(ReadFrame, ByteThatBreaksAPartialMatchCanStartTheName) {
    const std::string frame = BuildFrame("[PVT1B]", {1, 2, 0, 0}, BasePayload(4));
    // Each prefix leaves the scanner part way into the name, or restarting on repeated '[', when
    // the frame's own '[' arrives; that byte has to begin a new match rather than be dropped.
    const char* prefixes[] = {"[", "[P", "[PVT1", "[PVT1B", "[[["};
    for (const char* prefix : prefixes) {
        TempFile file(prefix + frame);
        char out[kMaxFrameSize];
        EXPECT_EQ(CZephMessageBase::ReadFrame(file.OpenForReading(), "[PVT1B]", out, -1), int(frame.size()))
            << "after " << prefix;
    }
}

TEST(ReadFrame, NameWithARepeatedPrefixIsFoundAfterAFalseStart) {
    // "[A[A[AB]" only matches from its third byte; the fallback must not skip it.
    const std::string frame = BuildFrame("[A[AB]", {1, 2, 0, 0}, BasePayload(4));
    // Once the four prefix bytes have matched "[A[A", the next '[' is not the expected 'B';
    // matching must resume with that same byte so that the name starting at offset 4 is found.
    TempFile file("[A[A" + frame);
    char out[kMaxFrameSize];
    EXPECT_EQ(CZephMessageBase::ReadFrame(file.OpenForReading(), "[A[AB]", out, -1), int(frame.size()));
}

TEST(ReadFrame, TrailerFaults) {
    const std::string good = BuildFrame("[X1B]", {1, 2, 0, 0}, BasePayload(10));
    // The trailer is the star, four CRC hex digits, CR and LF, so offsets star + 1 to star + 4 are
    // digits, star + 5 is CR and star + 6 is LF.
    const size_t star = good.size() - kFrameTrailerSize;
    struct Case {
        const char* what;
        size_t at;
        char replacement;
        int expected;
    };
    const Case cases[] = {
        {"no star", star, '#', kReadFrameNoStar},
        {"non-hex digit", star + 2, 'G', kReadFrameBadCrcDigits},
        {"blank digit", star + 4, ' ', kReadFrameBadCrcDigits},
        {"no CR", star + 5, '\n', kReadFrameNoCrLf},
        {"no LF", star + 6, '\r', kReadFrameNoCrLf},
    };
    for (const Case& c : cases) {
        std::string frame = good;
        frame[c.at] = c.replacement;
        TempFile file(frame);
        char out[kMaxFrameSize];
        EXPECT_EQ(CZephMessageBase::ReadFrame(file.OpenForReading(), "[X1B]", out, -1), c.expected) << c.what;
    }
}

TEST(ReadFrame, LengthFieldLimits) {
    // Any length field, with the counted bytes filled and a CRC made over them as given.
    auto frameWithLength = [](uint16_t length) {
        // Lengths 0 and 1 still get two bytes so that the length field itself is present; the CRC
        // covers exactly these counted bytes.
        std::string counted(std::max<uint16_t>(length, 2), '\x11');
        counted[0] = char(length & 0xFF);
        counted[1] = char(length >> 8);
        char digits[5];
        std::snprintf(digits, sizeof digits, "%04X", CalcCrc16(counted.data(), counted.size()));
        return "[PVT1B]" + counted + "*" + digits + "\r\n";
    };
    struct Case {
        uint16_t length;
        int expected;
    };
    // Accepted sizes are 7 + L + 7. L = 2034 gives exactly kMaxFrameSize (7 + 2034 + 7 = 2048),
    // while 2035 is one byte over and is refused like the lengths below 2.
    const Case cases[] = {
        {0, kReadFrameBadLength},    {1, kReadFrameBadLength},    {2, 7 + 2 + 7},
        {9, 7 + 9 + 7},              {2034, kMaxFrameSize},       {2035, kReadFrameBadLength},
        {2036, kReadFrameBadLength}, {65535, kReadFrameBadLength},
    };
    for (const Case& c : cases) {
        TempFile file(frameWithLength(c.length));
        FILE* in = file.OpenForReading();
        char out[kMaxFrameSize + 16];
        // Sixteen guard bytes past kMaxFrameSize are preset to 0x5A, so any write beyond the frame
        // limit shows.
        std::memset(out, 0x5A, sizeof out);
        EXPECT_EQ(CZephMessageBase::ReadFrame(in, "[PVT1B]", out, -1), c.expected) << "L = " << c.length;
        if (c.expected == kReadFrameBadLength) {
            EXPECT_EQ(ftello(in), 7 + 2) << "a refused length stops behind the length field";
        }
        for (int i = kMaxFrameSize; i < kMaxFrameSize + 16; ++i) ASSERT_EQ(out[i], 0x5A) << "wrote past the buffer";
    }
}

TEST(ReadFrame, NameLongerThanTwentyCharactersIsRefused) {
    // The requested name has 21 characters, one more than the twenty allowed.
    TempFile file("[ABCDEFGHIJKLMNOPQRST]");
    char out[kMaxFrameSize];
    EXPECT_EQ(CZephMessageBase::ReadFrame(file.OpenForReading(), "[ABCDEFGHIJKLMNOPQRS]", out, -1),
              kReadFrameNameTooLong);
}

TEST(ReadFrame, ScanLimitCountsOnlyBytesThatDoNotContinueAMatch) {
    const std::string noise(50000, 'x');
    char out[kMaxFrameSize];
    {
        TempFile file(noise);
        FILE* in = file.OpenForReading();
        EXPECT_EQ(CZephMessageBase::ReadFrame(in, "[PVT1B]", out, 40960), kReadFrameScanLimit);
        // 40960 non-matching bytes reach the limit, and the position shows the reader stops
        // exactly there instead of going on to byte 50000.
        EXPECT_EQ(ftello(in), 40960);
    }
    {
        TempFile file(noise.substr(0, 1000));
        // 1000 bytes stay under the limit, so the scan ends at end of file instead.
        EXPECT_EQ(CZephMessageBase::ReadFrame(file.OpenForReading(), "[PVT1B]", out, 40960), kReadFrameEndOfFile);
    }
    {
        // Partial matches that continue the name are not counted against the limit.
        const std::string frame = BuildFrame("[PVT1B]", {1, 2, 0, 0}, BasePayload(4));
        // Only the nine 'x' count, plus at most the frame's '[' that breaks "[PVT1", which is 10
        // and still under 11; counting the five prefix bytes as well would reach 14 or more and
        // stop the scan.
        TempFile file(std::string(9, 'x') + "[PVT1" + frame);
        EXPECT_EQ(CZephMessageBase::ReadFrame(file.OpenForReading(), "[PVT1B]", out, 11), int(frame.size()));
    }
}

TEST(CZephMessageBaseDecode, KeepsAZeroPaddedCopyOfTheFrame) {
    FormOneMessage message;
    const std::string full(kMaxFrameSize, '\x7F');
    // Filling the stored copy with 0x7F first shows that the next Decode clears the tail instead
    // of leaving old bytes; the qualified call runs only the base Decode.
    message.CZephMessageBase::Decode(full.data(), kMaxFrameSize);

    // With the 8-byte name, 9 header bytes and 7 trailer bytes, a payload of 60 - 8 - 9 - 7 = 36
    // bytes gives a 60-byte frame.
    const std::string frame = BuildFrame("[TEST1B]", {10, 20, 1, 0}, BasePayload(60 - 8 - 9 - 7));
    ASSERT_EQ(frame.size(), 60u);
    EXPECT_TRUE(message.CZephMessageBase::Decode(frame.data(), int(frame.size())));
    const uint8_t* raw = message.GetRawFrame();
    EXPECT_EQ(std::memcmp(raw, frame.data(), 60), 0);
    for (int i = 60; i < kMaxFrameSize; ++i) ASSERT_EQ(raw[i], 0) << "byte " << i;
}

TEST(CZephMessageBaseDecode, HeaderFieldsAreSplitFromTheFormatByte) {
    FormOneMessage message;
    const std::string frame = BuildFrame("[TEST1B]", {2345, 604799999, 1, 0xB}, PayloadBuilder().U32(77).Build());
    ASSERT_TRUE(message.Decode(frame.data(), int(frame.size())));
    // 13 is the 9 header bytes plus the 4-byte U32; form 1 and time quality 0xB both come from the
    // single format byte.
    EXPECT_EQ(message.GetLength(), 13);
    EXPECT_EQ(message.GetWeek(), 2345);
    EXPECT_EQ(message.GetTowMs(), 604799999u);
    EXPECT_EQ(message.GetForm(), 1);
    EXPECT_EQ(message.GetTimeQuality(), 0xB);
    EXPECT_EQ(message.value, 77u);
}

TEST(CZephMessageBaseDecode, HeaderParserNeverReadsBeyondTheFrame) {
    const std::string good = BuildFrame("[TEST1B]", {1, 2, 1, 0}, PayloadBuilder().U32(5).Build());
    auto withLength = [&](uint16_t length) {
        std::string frame = good;
        // Bytes 8 and 9 follow the 8-byte name and hold the length field, low byte first; only the
        // field changes, while the buffer length passed in stays the same.
        frame[8] = char(length & 0xFF);
        frame[9] = char(length >> 8);
        return frame;
    };
    struct Case {
        const char* what;
        std::string frame;
        int length;
    };
    // Each case is either a buffer length or a length field that would take the parser past the
    // bytes it was given. 2034 plus the 8-byte name and 7-byte trailer is 2049, one past 2048, and
    // 8 + 9 + 3 leaves 3 of the 4 bytes the U32 needs.
    const Case cases[] = {
        {"header cut short", good, 8 + 8},
        {"name only", good, 8},
        {"length field below 9", withLength(8), int(good.size())},
        {"length field of 2", withLength(2), int(good.size())},
        {"name and length past 2048 bytes", withLength(2034), int(good.size())},
        {"payload cut short", good, 8 + 9 + 3},
        {"negative length", good, -1},
    };
    for (const Case& c : cases) {
        FormOneMessage message;
        EXPECT_FALSE(message.Decode(c.frame.data(), c.length)) << c.what;
        EXPECT_EQ(message.value, 0u) << c.what;
    }
}

TEST(CZephMessageBaseReadFromFile, ResultsForDecodedRefusedAndMissingFrames) {
    const std::string decoded = BuildFrame("[TEST1B]", {1, 100, 1, 0}, PayloadBuilder().U32(41).Build());
    const std::string otherForm = BuildFrame("[TEST1B]", {1, 200, 2, 0}, PayloadBuilder().U32(42).Build());
    const std::string otherName = BuildFrame("[TEST2B]", {1, 300, 1, 0}, PayloadBuilder().U32(43).Build());
    TempFile file(decoded + otherForm + otherName);
    FILE* in = file.OpenForReading();

    FormOneMessage message;
    // A decoded frame returns 0 and a frame read whole but refused by Decode returns its size. The
    // [TEST2B] frame is passed over while scanning, so the third call meets end of file.
    EXPECT_EQ(message.ReadFromFile(in, -1), 0);
    EXPECT_EQ(message.value, 41u);
    EXPECT_EQ(message.ReadFromFile(in, -1), int(otherForm.size())) << "a form the class does not decode";
    EXPECT_EQ(message.GetTowMs(), 200u) << "the header of the refused frame is kept";
    EXPECT_EQ(message.value, 41u);
    EXPECT_EQ(message.ReadFromFile(in, -1), kReadFrameEndOfFile);
}
