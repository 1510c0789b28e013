/*
 * Checks how UnifileTrace routes each line by category to the window or the trace file. It also
 * covers the boot loader error texts, the packet window setting and the file appender.
 * UnifileTrace reads its UnifileTraceSettings on every line and takes the time from the clock
 * function it is given, so tests change settings between calls and fix the stamp at 09:05:07.
 * Output goes through a UnifileTraceOutput whose file side can be made to fail.
 */
#include <gtest/gtest.h>

#include <vector>

#include "loaders/tables/BootLoaderErrorText.h"
#include "loaders/tables/TraceFileAppender.h"
#include "loaders/tables/UnifileTrace.h"
#include "tests/support/TempDirectory.h"

namespace {

class WindowAndFileOutput : public UnifileTraceOutput {
  public:
    void AppendWindowLine(const std::string& line) override { window.push_back(line); }
    // Records each file line as "path|line" so tests can see which path it went to. Returning
    // false stands for a file that cannot be written.
    bool AppendFileLine(const std::string& path, const std::string& line) override {
        if (!fileWorks) return false;
        file.push_back(path + "|" + line);
        return true;
    }
    std::vector<std::string> window;
    std::vector<std::string> file;
    bool fileWorks = true;
};

// Only the time fields matter, because lines are stamped with hours, minutes and seconds.
std::tm At(int hour, int minute, int second) {
    std::tm t{};
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

struct UnifileTraceFixture : testing::Test {
    void WriteEveryCategory() {
        trace.EntryExit("ee");
        trace.Error("err");
        trace.StateMachine("sm");
        trace.LoadData("ld");
        trace.User("user");
    }
    UnifileTraceSettings settings;
    WindowAndFileOutput output;
    UnifileTrace trace{settings, output, [] { return At(9, 5, 7); }};
};

TEST_F(UnifileTraceFixture, DefaultsShowOnlyErrorAndUserInTheWindow) {
    WriteEveryCategory();
    // Window lines carry the stamp and ": ", and user lines carry no category tag.
    EXPECT_EQ(output.window, (std::vector<std::string>{"09:05:07: [er] err\r\n", "09:05:07: user\r\n"}));
    EXPECT_TRUE(output.file.empty());
}

TEST_F(UnifileTraceFixture, EveryCategoryCarriesItsPrefix) {
    settings.entryExit = settings.stateMachine = settings.loadData = true;
    WriteEveryCategory();
    EXPECT_EQ(output.window, (std::vector<std::string>{"09:05:07: [nt] ee\r\n", "09:05:07: [er] err\r\n",
                                                       "09:05:07: [sm] sm\r\n", "09:05:07: [ld] ld\r\n",
                                                       "09:05:07: user\r\n"}));
}

TEST_F(UnifileTraceFixture, CopyToFileKeepsErrorAndUserInTheWindowToo) {
    settings.entryExit = settings.stateMachine = settings.loadData = true;
    settings.copyToFile = true;
    settings.traceFile = "/tmp/t.log";
    WriteEveryCategory();
    // With copyToFile on, every enabled category goes to the file with " : " after the stamp.
    // Error and user lines still appear in the window as well.
    EXPECT_EQ(output.window, (std::vector<std::string>{"09:05:07: [er] err\r\n", "09:05:07: user\r\n"}));
    EXPECT_EQ(output.file, (std::vector<std::string>{
                               "/tmp/t.log|09:05:07:  : [nt] ee\r\n", "/tmp/t.log|09:05:07:  : [er] err\r\n",
                               "/tmp/t.log|09:05:07:  : [sm] sm\r\n", "/tmp/t.log|09:05:07:  : [ld] ld\r\n",
                               "/tmp/t.log|09:05:07:  : user\r\n"}));
}

TEST_F(UnifileTraceFixture, ChangedSettingsApplyFromTheNextLine) {
    // This line stays hidden, because stateMachine is off by default.
    trace.StateMachine("hidden");
    settings.stateMachine = true;
    settings.user = false;
    trace.StateMachine("shown");
    trace.User("hidden");
    // The trace reads the settings object live, so each change applies from the next line on.
    EXPECT_EQ(output.window, (std::vector<std::string>{"09:05:07: [sm] shown\r\n"}));
}

TEST_F(UnifileTraceFixture, UnwritableFileIsReportedOnceAndItsLinesStayInTheWindow) {
    settings.stateMachine = true;
    settings.copyToFile = true;
    output.fileWorks = false;
    trace.StateMachine("a");
    trace.User("b");
    // The first failed write adds one error naming the trace file, which is empty here because
    // traceFile was never set. The failed lines then fall back to the window, and the second
    // failure adds no new error.
    EXPECT_EQ(output.window, (std::vector<std::string>{"09:05:07: [er] Unable to write the trace file ''\r\n",
                                                       "09:05:07: [sm] a\r\n", "09:05:07: b\r\n"}));
    output.fileWorks = true;
    trace.StateMachine("c");
    // Once writing works again, the line goes only to the file and the error is not repeated.
    EXPECT_EQ(output.window.size(), 3u);
    EXPECT_EQ(output.file, (std::vector<std::string>{"|09:05:07:  : [sm] c\r\n"}));
}

struct ErrorCodeCase {
    uint32_t code;
    const char* text;
};

class BootLoaderErrorTexts : public testing::TestWithParam<ErrorCodeCase> {};

TEST_P(BootLoaderErrorTexts, TextForCode) {
    // Known codes give a quoted name and an explanation. A code without a text reports its value
    // in upper-case hex, so 11 gives 0xB.
    EXPECT_EQ(BootLoaderErrorText(GetParam().code), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, BootLoaderErrorTexts,
    testing::Values(
        ErrorCodeCase{
            0,
            "'Ping Target Error', Negative response to the PING command; it might have been something "
            "other than BOOT1 or BOOT2."},
        ErrorCodeCase{
            4,
            "'Max address inconsistent', After loading, while preparing for the CRC check, the loaded "
            "data range did not match the specified data range."},
        ErrorCodeCase{
            10,
            "'Firmware Not Compatible With This Product', This firmware will not work properly with "
            "this hardware."},
        ErrorCodeCase{
            100,
            "'SubID Error', Boot loader received a command other than: Ping, Baud, Setup, LoadData, "
            "ChkCrc, Prog"},
        ErrorCodeCase{11, "'SubID Error', Boot loader detected an undefined ID value: 0xB"},
        ErrorCodeCase{0xFFFFFFFF, "'SubID Error', Boot loader detected an undefined ID value: 0xFFFFFFFF"}));

TEST_F(UnifileTraceFixture, BootLoaderErrorIsAUserLine) {
    trace.ReportBootLoaderError(4);
    ASSERT_EQ(output.window.size(), 1u);
    // The error text is written as a user line, with no category tag.
    EXPECT_EQ(output.window[0], "09:05:07: " + BootLoaderErrorText(4) + "\r\n");
}

TEST(UnifileTraceSettings, PacketRadioIndexMapsToOneToSevenAndClamps) {
    UnifileTraceSettings settings;
    // The index is the packet count minus one, clamped: index 6 gives 7 packets, 9 is clamped to 7
    // packets and -1 to 1.
    EXPECT_EQ(settings.PacketRadioIndex(), 3);
    settings.SetPacketRadioIndex(6);
    EXPECT_EQ(settings.packetsPerWindow, 7);
    settings.SetPacketRadioIndex(9);
    EXPECT_EQ(settings.packetsPerWindow, 7);
    settings.SetPacketRadioIndex(-1);
    EXPECT_EQ(settings.packetsPerWindow, 1);
}

TEST(TraceFileAppender, AppendsWithoutTruncatingAndFailsVisibly) {
    TempDirectory dir;
    std::string path = dir.Write("trace.log", "old\r\n");
    // Append keeps earlier content, and each call adds to the end of the file.
    EXPECT_TRUE(TraceFileAppender::Append(path, "one\r\n"));
    EXPECT_TRUE(TraceFileAppender::Append(path, "two\r\n"));
    EXPECT_EQ(ReadFileBytes(path), "old\r\none\r\ntwo\r\n");
    // A file that does not exist yet is created.
    EXPECT_TRUE(TraceFileAppender::Append(dir.PathOf("new.log"), "x"));
    EXPECT_EQ(ReadFileBytes(dir.PathOf("new.log")), "x");
    // A missing directory or an empty path makes Append return false.
    EXPECT_FALSE(TraceFileAppender::Append(dir.PathOf("missing/dir.log"), "x"));
    EXPECT_FALSE(TraceFileAppender::Append("", "x"));
}

}  // namespace
