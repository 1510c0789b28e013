// The receiver's description from a log's reply lines: the reader hands each reply it skips to a
// sink, and the replies' type, number and firmware version are taken when they fit the header.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "logtools/rinex/LogFrameReader.h"
#include "logtools/rinex/RinexReceiverReplies.h"
#include "tests/support/rinex/RinexTestLog.h"

namespace {

class RecordingSink : public LogReplySink {
  public:
    void OnReply(std::string_view line) override { lines.emplace_back(line); }
    std::vector<std::string> lines;
};

TEST(ReadLogFrame, HandsEverySkippedReplyLineToTheSinkAndStillReturnsTheFrames) {
    const std::string frame = GpsAlmanacFrame(kTestWeek, 15);
    const std::string log = "[VERSION]NAV, 1.04.2\r\n" + frame + "[PING]\r\n[PRODUCTINFO]VERIDON," +
                            std::string(300, 'x') + "\r\n" + frame;
    for (const LogFrameNaming naming : {LogFrameNaming::kLastLetter, LogFrameNaming::kNameLists}) {
        FILE* file = fmemopen(const_cast<char*>(log.data()), log.size(), "rb");
        ASSERT_NE(file, nullptr);
        RecordingSink sink;
        std::vector<char> buffer(kLogFrameBufferSize);
        std::vector<std::string> frames;
        for (int length;
             (length = ReadLogFrame(file, buffer.data(), kLogFrameBufferSize, naming, &sink)) != 0;) {
            if (length > 0) frames.emplace_back(buffer.data(), size_t(length));
        }
        std::fclose(file);
        EXPECT_EQ(frames, (std::vector<std::string>{frame, frame}));
        // A reply is cut to the sink's length; "[PING]" ends within its length bytes.
        ASSERT_EQ(sink.lines.size(), 2u);
        EXPECT_EQ(sink.lines[0], "[VERSION]NAV, 1.04.2");
        EXPECT_EQ(sink.lines[1],
                  ("[PRODUCTINFO]VERIDON," + std::string(300, 'x')).substr(0, kLogReplyLineLength));
    }
}

TEST(RinexReceiverReplies, TakesTheFirstFittingReplyOfEachKind) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        const char* type;
        const char* number;
        const char* version;
    };
    const Case cases[] = {
        {"both",
         {"[PRODUCTINFO]VERIDON,12345", "[VERSION]BOOT1, 1.00.0", "[VERSION]NAV, 1.04.2*5A"},
         "VERIDON",
         "12345",
         "1.04.2"},
        {"first counts",
         {"[PRODUCTINFO]A,1", "[PRODUCTINFO]B,2", "[VERSION]NAV,3", "[VERSION]NAV,4"},
         "A",
         "1",
         "3"},
        {"no serial", {"[PRODUCTINFO]VERIDON"}, "VERIDON", "", ""},
        {"too long for the field",
         {"[PRODUCTINFO]" + std::string(21, 'N') + ",7", "[PRODUCTINFO]OK,8"},
         "OK",
         "8",
         ""},
        {"not text",
         {"[PRODUCTINFO]VER\x01"
          "DON,1",
          "[VERSION]NAV,1.\xC3\xA9"},
         "",
         "",
         ""},
        {"other components", {"[VERSION]NAVX,1", "[VERSION]nav,2", "[VERSION]PIOAPP,3"}, "", "", ""},
    };
    for (const Case& c : cases) {
        RinexReceiverReplies replies;
        for (const std::string& line : c.lines) replies.OnReply(line);
        EXPECT_EQ(replies.Type(), c.type) << c.name;
        EXPECT_EQ(replies.Number(), c.number) << c.name;
        EXPECT_EQ(replies.FirmwareVersion(), c.version) << c.name;
    }
}

}  // namespace
