#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "message/Crc24q.h"
#include "tests/sim/PtyReceiver.h"
#include "tests/sim/SimRtcmFrameCheck.h"
#include "tests/sim/SimulatedReceiverProtocol.h"
#include "tests/sim/tests/PtyProgramSide.h"

namespace {

// The message 1005 example frame the RTCM 3 standard prints (station 2003), CRC and all.
const std::string kPublished1005 = std::string(
    "\xD3\x00\x13\x3E\xD7\xD3\x02\x02\x98\x0E\xDE\xEF\x34\xB4\xBD\x62\xAC\x09\x41\x98\x6F\x33\x36\x0B\x98",
    25);

// A frame of the message number with payloadSize bytes of payload (at least 2).
std::string Frame(int number, size_t payloadSize) {
    std::string frame = {char(kRtcmPreamble), char(payloadSize >> 8), char(payloadSize & 0xFF),
                         char(number >> 4), char((number & 0x0F) << 4)};
    for (size_t i = 2; i < payloadSize; ++i) frame += char(i * 37 + number);
    const uint32_t crc = Crc24q::Compute(reinterpret_cast<const uint8_t*>(frame.data()), frame.size());
    return frame + char(crc >> 16) + char(crc >> 8) + char(crc);
}

std::string Flipped(std::string bytes, size_t at) {
    bytes[at] = char(bytes[at] ^ 0x10);
    return bytes;
}

// Gives the bytes to the protocol in pieces of varying size; the replies to all of them.
std::string ReceiveInPieces(SimulatedReceiverProtocol& protocol, const std::string& bytes, unsigned seed) {
    std::mt19937 generator(seed);
    std::string replies;
    for (size_t at = 0; at < bytes.size();) {
        const size_t size = std::min<size_t>(1 + generator() % 40, bytes.size() - at);
        replies += protocol.Receive(std::string_view(bytes).substr(at, size));
        at += size;
    }
    return replies;
}

TEST(SimRtcmFrameCheckTest, ThePublished1005FrameChecks) { EXPECT_TRUE(SimRtcmCrcMatches(kPublished1005)); }

TEST(SimRtcmInputTest, FramesAreTakenWholeAndCountedByMessageNumberHoweverTheyArrive) {
    const std::string frames = kPublished1005 + Frame(1077, 120) + Frame(1230, 1023) + Frame(1077, 2);
    for (unsigned seed : {1u, 2u, 3u}) {
        SimulatedReceiverProtocol protocol;
        EXPECT_EQ(ReceiveInPieces(protocol, frames, seed), "");
        const SimRtcmCounts counts = protocol.RtcmCounts();
        EXPECT_EQ(counts.wholeFrames, 4u);
        EXPECT_EQ(counts.brokenFrames, 0u);
        EXPECT_EQ(counts.messageCounts, (std::map<int, uint64_t>{{1005, 1}, {1077, 2}, {1230, 1}}));
        EXPECT_TRUE(counts.wholeFrameBytes == frames);
        EXPECT_TRUE(protocol.Lines().empty());
    }
}

TEST(SimRtcmInputTest, ABrokenFrameIsCountedAndDroppedAndTheNextCommandIsStillAnswered) {
    const std::string good = Frame(1074, 60);
    struct Case {
        const char* what;
        std::string sent;
    };
    const Case cases[] = {
        {"payload bit", Flipped(good, 20)},
        {"CRC bit", Flipped(good, good.size() - 1)},
        // A preamble whose reserved bits are set opens no frame; what follows is line noise up to its end.
        {"reserved bits", std::string("\xD3\x40\x00\r\n", 5)},
    };
    SimulatedReceiverProtocol reference;
    const std::string pingReply = reference.Receive("[PING]\r\n");
    ASSERT_NE(pingReply, "");
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        SimulatedReceiverProtocol protocol;
        const std::string replies = protocol.Receive(row.sent + good + "[PING]\r\n");
        const SimRtcmCounts counts = protocol.RtcmCounts();
        EXPECT_EQ(counts.brokenFrames, 1u);
        EXPECT_EQ(counts.wholeFrames, 1u);
        EXPECT_TRUE(counts.wholeFrameBytes == good);
        EXPECT_EQ(replies, pingReply);
    }
}

TEST(SimRtcmInputTest, CommandsBetweenFramesAreAnsweredAsIfTheFramesWereNotThere) {
    const std::vector<std::string> commands = {"[PING]\r\n", "[VERSION]\r\n", "[NOSUCH]\r\n", "[PING]\r\n"};
    const std::vector<std::string> frames = {Frame(1005, 19), Frame(1127, 300), Frame(1019, 60)};
    std::string sent;
    std::string commandsOnly;
    for (size_t i = 0; i < commands.size(); ++i) {
        sent += commands[i];
        commandsOnly += commands[i];
        if (i < frames.size()) sent += frames[i];
    }
    SimulatedReceiverProtocol reference;
    const std::string expectedReplies = reference.Receive(commandsOnly);
    SimulatedReceiverProtocol protocol;
    EXPECT_EQ(ReceiveInPieces(protocol, sent, 9), expectedReplies);
    EXPECT_EQ(protocol.Lines(), commands);
    EXPECT_EQ(protocol.RtcmCounts().wholeFrames, frames.size());
    EXPECT_EQ(protocol.RtcmCounts().brokenFrames, 0u);
}

TEST(SimRtcmInputTest, FramesWrittenToThePortAreCountedAndAPingAfterThemIsAnswered) {
    PtyReceiver receiver("1");
    PtyProgramSide program(receiver.SlavePath(), B115200);
    program.Write(Frame(1005, 19) + Frame(1077, 500) + "[PING]\r\n");
    EXPECT_EQ(Names(program.ReadUntilPacket("[PING]", kReplyTimeoutMs)), std::vector<std::string>{"[PING]"});
    EXPECT_TRUE(receiver.Protocol().WaitForRtcmFrames(2, kReplyTimeoutMs));
    EXPECT_EQ(receiver.Protocol().RtcmCounts().messageCounts,
              (std::map<int, uint64_t>{{1005, 1}, {1077, 1}}));
}

}  // namespace
