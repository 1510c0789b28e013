/*
 * Runs DumpMessageASCII with the message name "[VERSION]" over logs that mix text replies, NMEA
 * sentences and binary frames. The tests check which replies are copied, how their line ends are
 * written, the Matlab form without the keyword, and how reading is split across DumpNext calls.
 * Each handler is set up in the order the dump needs: name and format, then WriteHeader, then
 * DumpNext until the input ends.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "logtools/dump/DumpMessageASCII.h"
#include "tests/logtools/dump/DumpGolden.h"
#include "tests/support/FrameMutation.h"
#include "tests/support/FrameWriter.h"
#include "tests/support/ScratchOutput.h"
#include "tests/support/TempFile.h"

namespace {

// Returns the settings callable that RunDump applies before dumping; matlab selects the form that
// leaves the keyword out.
DumpSettings VersionDump(bool matlab = false) {
    return [matlab](DumpMessageHandler& handler) {
        handler.SetMessageName("[VERSION]");
        handler.SetMatlabFormat(matlab);
    };
}

// Replies of several keywords among binary frames, with one "[VERSION]" reply astride the
// 10000-byte read of a DumpNext call and one closing the log.
std::string AsciiFixtureLog() {
    std::string log = ZeroPvtFrame(345600000);
    log += "[VERSION]ZX-1,2.04,SN 12345\r\n";
    log += BuildNmeaSentence("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
    log += "[VERSION]100% ready %s %n\r\n";
    log += "[OUTPUT]PVT1B,1\r\n";
    log += "[VERSIONX]longer keyword\r\n";
    log += "[version]lower case\r\n";
    log +=
        "[VERSION]temp 25\xB0"
        "C\r\n";
    log += "[VERSION]cut off";
    log += WithWrongCrc(ZeroPvtFrame(345601000));
    log += "[VERSION]line feed only\n";
    log += ZeroPvtFrame(345602000);
    log += "[PADDING]";
    // Needs the log built so far to be at most 9990 bytes; the CR LF then sits at bytes 9990-9991
    // and the keyword at bytes 9992-10000.
    log.append(9990 - log.size(), '.');
    log += "\r\n[VERSION]astride the read of one call\r\n";
    log += ZeroPvtFrame(345603000);
    log += "[VERSION]last reply\r\n";
    return log;
}

TEST(DumpMessageASCII, CopiesTheRepliesOfTheKeyword) {
    DumpMessageASCII handler;
    const std::string output = RunDump(handler, AsciiFixtureLog(), [](DumpMessageHandler& h) {
        VersionDump()(h);
        // Neither the window nor the interval applies to replies.
        h.SetStartTime(500000);
        h.SetInterval(30);
    });
    ExpectMatchesGolden(output, "DumpMessageASCII.txt");
    // Five reply lines are counted, though the log holds seven "[VERSION]" keywords.
    EXPECT_EQ(handler.GetLineCount(), 5);
}

// Per the cases below, a copied CR LF comes out as CR CR LF and a lone CR stays as it is. Text
// after a line end is copied up to a '$'. A reply that nothing ends, whether alone or after
// another reply, is not written.
TEST(DumpMessageASCII, ReplyEndsAtTheNextBracketOrDollarOrTheEndOfTheLog) {
    const struct {
        std::string log;
        std::string copied;
    } cases[] = {
        {"[VERSION]a\r\n", "[VERSION]a\r\r\n"},
        {"[VERSION]a\r\nb\r\n$GPZDA\r\n", "[VERSION]a\r\r\nb\r\r\n"},
        {"[VERSION]a", ""},
        {"[VERSION]a\r\n[VERSION]b", "[VERSION]a\r\r\n"},
        {"[VERSION]\r\n", "[VERSION]\r\r\n"},
        {"x[VERSION]1\r[VERSION]2\r\n", "[VERSION]1\r[VERSION]2\r\r\n"},
        {"[VERSIO]N]\r\n", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        DumpMessageASCII handler;
        EXPECT_EQ(RunDump(handler, c.log, VersionDump()), c.copied) << c.log;
    }
}

// Text after the keyword is written without it, and the empty reply and the "[PING]" reply write
// nothing and are not counted.
TEST(DumpMessageASCII, MatlabFormatLeavesTheKeywordOut) {
    DumpMessageASCII handler;
    const std::string log = "[VERSION]abc,1\r\n[PING]x\r\n[VERSION]\r\n" + ZeroPvtFrame(0) + "[VERSION]d\r\n";
    EXPECT_EQ(RunDump(handler, log, VersionDump(true)), "abc,1\r\r\nd\r\r\n");
    EXPECT_EQ(handler.GetLineCount(), 2);
}

TEST(DumpMessageASCII, EachCallReadsAtMostTheCharacterLimit) {
    TempFile log("[VERSION]" + std::string(25000, 'v') + "\r\n");
    FILE* in = log.OpenForReading();
    ScratchOutput out;
    DumpMessageASCII handler;
    handler.Reset();
    VersionDump()(handler);
    handler.WriteHeader(out.File());
    EXPECT_TRUE(handler.DumpNext(in, out.File()));
    // The first call reads kCharLimit + 1 bytes and stops with the reply still open, so nothing is
    // written yet.
    EXPECT_EQ(std::ftell(in), DumpMessageASCII::kCharLimit + 1);
    EXPECT_TRUE(handler.DumpNext(in, out.File()));
    EXPECT_EQ(std::ftell(in), 2 * (DumpMessageASCII::kCharLimit + 1));
    EXPECT_EQ(out.Contents(), "");
    // The third call reaches the CR LF and the end of the file, and only then is the whole reply
    // written.
    EXPECT_TRUE(handler.DumpNext(in, out.File()));
    EXPECT_TRUE(std::feof(in));
    EXPECT_EQ(out.Contents(), "[VERSION]" + std::string(25000, 'v') + "\r\r\n");
}

TEST(DumpMessageASCII, WriteHeaderDropsAReplyLeftOpen) {
    // The keyword plus kCharLimit characters is longer than one call reads, so the first call ends
    // with the reply open.
    TempFile first("[VERSION]" + std::string(DumpMessageASCII::kCharLimit, 'v'));
    TempFile second("\r\n[PING]\r\n");
    ScratchOutput out;
    DumpMessageASCII handler;
    VersionDump()(handler);
    handler.WriteHeader(out.File());
    FILE* in = first.OpenForReading();
    handler.DumpNext(in, out.File());  // stops at the limit with the reply still open
    ASSERT_FALSE(std::feof(in));
    // WriteHeader drops the open reply, so the CR LF at the start of the second file ends nothing
    // and the output stays empty.
    handler.WriteHeader(out.File());
    handler.DumpNext(second.OpenForReading(), out.File());
    EXPECT_EQ(out.Contents(), "");
}

}  // namespace
