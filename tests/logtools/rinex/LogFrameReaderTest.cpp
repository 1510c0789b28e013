#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logtools/rinex/LogFrameReader.h"
#include "message/FileByteWindow.h"
#include "tests/support/MixedFrameLog.h"
#include "tests/support/FrameWriter.h"
#include "tests/support/TempFile.h"

namespace {

using Offset = long long;

// Buffer size of the message classes, small enough that text read as a length is refused.
constexpr int kSmallBuffer = 2048;

std::string Payload(size_t size, int seed) {
    std::string payload(size, '\0');
    // Values below '[' only, so a payload never looks like the start of a name.
    for (size_t i = 0; i < size; ++i) payload[i] = char((i * 7 + size_t(seed)) % 0x5A);
    return payload;
}

std::string Frame(const char* name, uint32_t towMs, size_t payloadSize) {
    return BuildFrame(name, {1600, towMs, 1, 0}, Payload(payloadSize, int(towMs)));
}

struct Read {
    int result;
    Offset position;
    std::string frame;
};

// Reads until the end of the file (or a -1), recording each result and the position after it.
std::vector<Read> ReadAll(const std::string& log, int size = kLogFrameBufferSize) {
    TempFile file(log);
    FILE* in = file.OpenForReading();
    std::vector<char> buffer(static_cast<size_t>(size));
    std::vector<Read> reads;
    for (;;) {
        const int result = ReadLogFrame(in, buffer.data(), size);
        reads.push_back({result, Offset(ftello(in)),
                         result > 0 ? std::string(buffer.data(), size_t(result)) : std::string()});
        if (result <= 0) return reads;
    }
}

void ExpectFrames(const std::vector<Read>& reads, const std::vector<std::string>& frames,
                  const std::vector<Offset>& endPositions) {
    ASSERT_EQ(reads.size(), frames.size() + 1);
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(reads[i].result, int(frames[i].size())) << "frame " << i;
        EXPECT_EQ(reads[i].frame, frames[i]) << "frame " << i;
        EXPECT_EQ(reads[i].position, endPositions[i]) << "frame " << i;
    }
    EXPECT_EQ(reads.back().result, 0);
}

}  // namespace

TEST(ReadLogFrame, ReturnsBinaryFramesBetweenReplyLinesAndStrayBytes) {
    const std::string first = Frame("[PVT1B]", 1000, 40);
    const std::string second = Frame("[MEAS1B]", 2000, 120);
    const std::string third = BuildFrame("[EPHEM1B]", {1600, 3000, 0, 0}, Payload(70, 3), true);
    const std::string log = std::string("\x01\xfe junk ") + "[VERSION]QZT 3.2,BUILD*17 [x]\r\n" + first +
                            "[OUTPUT]PVT1B,ONTIME,1.0*5A\r\n" + second + "[OK]ALM1B\r\n" +
                            "[??]USEPROFILE\r\n" + third + "trailing";

    const long long firstEnd = Offset(log.find(first) + first.size());
    const long long secondEnd = Offset(log.find(second) + second.size());
    const long long thirdEnd = Offset(log.find(third) + third.size());
    ExpectFrames(ReadAll(log), {first, second, third}, {firstEnd, secondEnd, thirdEnd});
}

TEST(ReadLogFrame, ShortReplyLinesDoNotSwallowTheNextFrame) {
    // The CR of these lines falls on the two bytes read as a length.
    const std::string first = Frame("[PVT1B]", 1000, 30);
    const std::string second = Frame("[PVT1B]", 2000, 30);
    const std::string log = "[PING]\r\n" + first + "[OK]X\r\n" + second;
    ExpectFrames(ReadAll(log), {first, second}, {Offset(8 + first.size()), Offset(log.size())});
}

TEST(ReadLogFrame, TwoCharacterNameIsReadAsBinary) {
    const std::string frame = Frame("[]", 5000, 12);
    ExpectFrames(ReadAll("ab" + frame), {frame}, {Offset(2 + frame.size())});
}

TEST(ReadLogFrame, ReplyLineNamedLikeABinaryMessageIsDroppedByItsChecks) {
    const std::string good = Frame("[PVT1B]", 1000, 20);
    // With a frame-sized buffer the text after the name is refused as a length.
    {
        const std::string log = "[ECHOB]hello, receiver*12\r\n" + good;
        ExpectFrames(ReadAll(log, kSmallBuffer), {good}, {Offset(log.size())});
    }
    // With the large buffer the text passes as a length ("ab" = 25185 bytes); the body read and
    // the '*' check drop it and the reader goes on after those bytes.
    {
        const std::string filler(25183 + 1, 'z');
        const std::string log = "[TB]ab" + filler + good;
        ExpectFrames(ReadAll(log), {good}, {Offset(log.size())});
    }
}

struct Damage {
    const char* what;
    void (*apply)(std::string& frame);
};

// Offsets in a "[PVT1B]" frame: length at 7, payload from 16, '*' at size - 7. The frames are read
// with a 2048-byte buffer, so 2048 is a length beyond it.
const Damage kDamages[] = {
    {"payload bit flipped (CRC)", [](std::string& f) { f[20] ^= 0x04; }},
    {"CRC digit not hexadecimal", [](std::string& f) { f[f.size() - 5] = 'G'; }},
    {"no '*'", [](std::string& f) { f[f.size() - 7] = '#'; }},
    {"LF missing", [](std::string& f) { f[f.size() - 1] = ' '; }},
    {"CR missing", [](std::string& f) { f[f.size() - 2] = ' '; }},
    {"negative length", [](std::string& f) { f[7] = '\x00', f[8] = '\x80'; }},
    {"length -1", [](std::string& f) { f[7] = '\xff', f[8] = '\xff'; }},
    {"length 2", [](std::string& f) { f[7] = 2, f[8] = 0; }},
    {"length 0", [](std::string& f) { f[7] = 0, f[8] = 0; }},
    {"length beyond the buffer", [](std::string& f) { f[7] = '\x00', f[8] = '\x08'; }},
    {"name byte of 0x80 or above", [](std::string& f) { f[3] = '\xc4'; }},
};

TEST(ReadLogFrame, DamagedFrameIsSkippedAndTheNextOneRead) {
    for (const Damage& damage : kDamages) {
        SCOPED_TRACE(damage.what);
        std::string damaged = Frame("[PVT1B]", 1000, 40);
        damage.apply(damaged);
        const std::string good = Frame("[PVT1B]", 2000, 40);
        const std::string log = damaged + good;
        ExpectFrames(ReadAll(log, kSmallBuffer), {good}, {Offset(log.size())});
    }
}

TEST(ReadLogFrame, LengthLimitFollowsTheBufferSize) {
    // n = 7: the largest accepted length is size - 20, which makes a frame of size - 6 bytes.
    const std::string frame = Frame("[PVT1B]", 1000, 2028 - 9);
    ASSERT_EQ(frame.size(), 2042u);
    ExpectFrames(ReadAll(frame, 2048), {frame}, {2042});
    const std::vector<Read> refused = ReadAll(frame, 2047);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].result, 0);
}

TEST(ReadLogFrame, NameWithoutClosingBracketWithinTheBufferIsMinusOne) {
    const std::vector<Read> reads = ReadAll("xy[ABCDEFGHIJKLMNOPQRSTUVWXYZ]", 16);
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].result, -1);
    EXPECT_EQ(reads[0].position, 2 + 16);  // the 16 name bytes collected
}

TEST(ReadLogFrame, NameFillingTheBufferWithItsBracketIsSkippedNotAnError) {
    // 16 bytes with the ']': no room for the length, so the reader restarts and finds the end.
    const std::vector<Read> reads = ReadAll("[ABCDEFGHIJKLMB]xx", 16);
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].result, 0);
}

TEST(ReadLogFrame, EndOfFileInsideAFrameIsTheEnd) {
    const std::string whole = Frame("[MEAS1B]", 4000, 25);
    const std::string complete = Frame("[PVT1B]", 3000, 10);
    for (size_t cut = 1; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        const std::string log = complete + whole.substr(0, cut);
        ExpectFrames(ReadAll(log), {complete}, {Offset(complete.size())});
    }
}

TEST(ReadLogFrame, EndOfFileInsideAReplyLineIsTheEnd) {
    for (const char* log : {"[VERSION]QZT 3.2", "[VERSION]QZT 3.2\r", "[PING]\r", "[PING]"}) {
        SCOPED_TRACE(log);
        const std::vector<Read> reads = ReadAll(log);
        ASSERT_EQ(reads.size(), 1u);
        EXPECT_EQ(reads[0].result, 0);
    }
}

namespace {

class ReplyLines : public LogReplySink {
  public:
    void OnReply(std::string_view line) override { lines.emplace_back(line); }
    std::vector<std::string> lines;
};

}  // namespace

// Through a window the reader returns the frames, -1s and reply lines it returns from the file,
// each with the same position behind it, under both naming rules and whatever the window's chunk.
TEST(ReadLogFrame, ThroughAWindowReadsWhatItReadsFromTheFile) {
    // A name that outgrows the buffer at the end.
    const std::string log = MixedFrameLog(5, 600) + "[" + std::string(kLogFrameBufferSize + 10, 'A');
    for (const LogFrameNaming naming : {LogFrameNaming::kLastLetter, LogFrameNaming::kNameLists}) {
        for (const size_t chunk : {size_t{1}, size_t{5}, size_t{333}, FileByteWindow::kDefaultChunk}) {
            SCOPED_TRACE("chunk " + std::to_string(chunk));
            TempFile a(log), b(log);
            FILE* direct = a.OpenForReading();
            FileByteWindow window(b.OpenForReading(), chunk);
            std::vector<char> want(kLogFrameBufferSize), got(kLogFrameBufferSize);
            ReplyLines wantReplies, gotReplies;
            int frames = 0;
            for (int call = 0;; ++call) {
                const int expected = ReadLogFrame(direct, want.data(), kLogFrameBufferSize, naming, &wantReplies);
                ASSERT_EQ(ReadLogFrame(window, got.data(), kLogFrameBufferSize, naming, &gotReplies), expected)
                    << "call " << call;
                ASSERT_EQ(window.Position(), Offset(ftello(direct))) << "call " << call;
                if (expected > 0) {
                    ++frames;
                    ASSERT_EQ(std::string(got.data(), size_t(expected)), std::string(want.data(), size_t(expected)));
                }
                if (expected == 0) break;
            }
            EXPECT_GT(frames, 100);
            EXPECT_FALSE(wantReplies.lines.empty());
            EXPECT_EQ(gotReplies.lines, wantReplies.lines);
        }
    }
}
