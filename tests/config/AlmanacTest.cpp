// The almanac frame scanner, the almanac file and the save and inject session, the latter on a
// fake link with its replies taken by the receiver model.

#include <gtest/gtest.h>

#include <string>

#include "receiversetup/AlmanacFile.h"
#include "receiversetup/AlmanacFrameScanner.h"
#include "receiversetup/AlmanacSession.h"
#include "tests/config/RecordingAlmanacObserver.h"
#include "tests/support/FakeReceiverLink.h"
#include "tests/support/FrameWriter.h"
#include "tests/support/GpsAlmanacPayload.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/TestReceiverModel.h"

namespace {

// A GPS ALM1B frame built from an almanac body with page 5 set. Its size is over 800 bytes.
std::string GpsAlmanacFrame() {
    GpsAlmanacBody body;
    SetGpsAlmanacPage(body, 5, GpsAlmanacPage{});
    return BuildFrame("[ALM1B]", FrameHeader{2201, 345600000, 0, 3}, GpsAlmanacPayload(body));
}

// A frame whose length field is 9 + payloadSize.
std::string FrameWithPayload(size_t payloadSize) {
    // The length goes little-endian after the seven-byte name. For example, 391 gives 400 =
    // 0x0190, sent as 0x90 then 0x01.
    return BuildFrame("[ALM1B]", FrameHeader{2201, 1000, 0, 3}, std::string(payloadSize, '\x5A'));
}

// Only the name and a two-byte little-endian length, with no body, so it can act as a stray
// header.
std::string LengthOnly(uint8_t low, uint8_t high) { return std::string("[ALM1B]") + char(low) + char(high); }

// The frame found in the bytes as a whole input, its end included.
std::string Scan(const std::string& bytes) {
    AlmanacFrameScanner scanner;
    for (char c : bytes) {
        // The first Push that reports a frame ends the scan. If none does, Finish may still
        // produce one at the end of the input, and "" means none was found.
        if (scanner.Push(c)) return scanner.Frame();
    }
    return scanner.Finish() ? scanner.Frame() : "";
}

TEST(AlmanacFrameScannerTest, FindsTheFirstValidFrame) {
    const std::string gps = GpsAlmanacFrame();
    ASSERT_GT(gps.size(), 800u);                      // the GPS variant, the largest almanac frame
    const std::string small = FrameWithPayload(391);  // L = 400
    ASSERT_EQ(uint8_t(small[7]), 0x90);
    ASSERT_EQ(uint8_t(small[8]), 0x01);
    std::string badCrc = small;
    // Flipping one bit inside the frame is enough to make its CRC fail.
    badCrc[20] ^= 0x01;
    const std::string fits = FrameWithPayload(1010 - 9);    // 7 + 1010 + 7 = 1024
    // One byte more than fits, 1025 bytes, so the scanner must refuse it.
    const std::string tooBig = FrameWithPayload(1011 - 9);  // one byte over the buffer
    // The trailing CR LF is replaced with "XY". The expected result is still small, CR LF
    // included.
    std::string noLineEnd = small.substr(0, small.size() - 2) + "XY";

    // Each case has a description, the input bytes and the frame expected, with "" for none.
    struct Case {
        const char* what;
        std::string bytes;
        std::string frame;
    } cases[] = {
        {"frame alone", gps, gps},
        {"text before the frame", "$GPGGA,1*00\r\n[VERSION]X\r\n[PVT1B" + gps + "tail", gps},
        {"another name first", "[ALM1X]\x10\x00" + small, small},
        {"only other names", "[ALM1X]abc[EPHEM1B]x[??]ALM1B\r\n[OK]ALM1B\r\n", ""},
        {"length 0x190 sent as 414 bytes", small, small},
        {"whatever follows the digits, CR LF ends it", noLineEnd, small},
        {"first of two", small + gps, small},
        {"a bad CRC is skipped", badCrc + gps, gps},
        {"a bad CRC alone", badCrc, ""},
        {"frame filling the buffer", fits, fits},
        {"frame one byte over the buffer", tooBig, ""},
        {"length far beyond the buffer, frame behind it", LengthOnly(0xFF, 0xFF) + gps, gps},
        {"length shorter than a header", LengthOnly(0x02, 0x00) + "*0000" + small, small},
        {"frame after a '[' in a name", "[ALM[ALM1B" + small.substr(6), small},
        {"empty", "", ""},
        {"cut short", gps.substr(0, 500), ""},
        // A candidate still open at the end of the input hides no frame behind its '['.
        {"stray header of 1000 bytes, frame behind it", LengthOnly(0xE8, 0x03) + gps, gps},
        {"two stray headers, frame behind them",
         LengthOnly(0xE8, 0x03) + "x" + LengthOnly(0xE0, 0x03) + small, small},
        {"stray header, frame and a cut-short one", LengthOnly(0xE8, 0x03) + small + gps.substr(0, 300),
         small},
        {"stray header, frame cut short", LengthOnly(0xE8, 0x03) + gps.substr(0, gps.size() - 3), ""},
        {"stray header alone", LengthOnly(0xE8, 0x03) + "[ALM1B", ""},
    };
    // Scan builds a new scanner for each case, so no state carries over between them.
    for (const Case& c : cases) EXPECT_EQ(Scan(c.bytes), c.frame) << c.what;
}

TEST(AlmanacFrameScannerTest, CountsWhatItRefused) {
    AlmanacFrameScanner scanner;
    std::string badCrc = FrameWithPayload(20);
    badCrc[12] ^= 0x40;
    // The 0xFFFF length is refused as oversize once, and the corrupted frame is refused on its
    // checksum once; no Push reports a frame.
    for (char c : LengthOnly(0xFF, 0xFF) + badCrc) EXPECT_FALSE(scanner.Push(c));
    EXPECT_EQ(scanner.OversizeRefusals(), 1);
    EXPECT_EQ(scanner.ChecksumRefusals(), 1);
    EXPECT_FALSE(scanner.HasFrame());
}

TEST(AlmanacFileTest, WritesAndReadsBackAndReportsFailures) {
    TempDirectory dir;
    const std::string frame = GpsAlmanacFrame();
    std::string error;
    // A written frame scans back unchanged, with outcome kFound.
    ASSERT_TRUE(WriteAlmanacFile(dir.PathOf("a.alm"), frame, &error)) << error;
    const AlmanacFileScan scan = ScanAlmanacFile(dir.PathOf("a.alm"));
    EXPECT_EQ(scan.outcome, AlmanacFileScan::Outcome::kFound);
    EXPECT_EQ(scan.frame, frame);

    EXPECT_FALSE(WriteAlmanacFile(dir.PathOf("missing/a.alm"), frame, &error));
    EXPECT_FALSE(error.empty());
    // On Linux every write to /dev/full fails with no space left.
    EXPECT_FALSE(WriteAlmanacFile("/dev/full", frame, &error));  // every write fails: disk full
    // A file that does not exist gives kCannotOpen; a file with no ALM1B frame gives kNoFrame.
    EXPECT_EQ(ScanAlmanacFile(dir.PathOf("none.alm")).outcome, AlmanacFileScan::Outcome::kCannotOpen);
    EXPECT_EQ(ScanAlmanacFile(dir.Write("log.dat", "[PVT1B]xx")).outcome, AlmanacFileScan::Outcome::kNoFrame);
}

TEST(AlmanacFileTest, FindsTheFrameBehindAStrayHeaderAtTheEndOfTheFile) {
    TempDirectory dir;
    const std::string frame = GpsAlmanacFrame();
    // The bytes 0xE8, 0x03 read little-endian as 1000.
    const std::string stray = std::string("[ALM1B]") + char(0xE8) + char(0x03);  // announces 1000 bytes
    const AlmanacFileScan scan = ScanAlmanacFile(dir.Write("stray.alm", stray + frame));
    EXPECT_EQ(scan.outcome, AlmanacFileScan::Outcome::kFound);
    EXPECT_EQ(scan.frame, frame);
}

class AlmanacSessionTest : public ::testing::Test {
  protected:
    AlmanacSessionTest() {
        // serialId 3 lets the session send; tests set it to −1 to get "Please check connection.".
        link.serialId = 3;
        session.AddObserver(&observer);
    }
    // observer is declared after session, so it is destroyed first; removing it here stops the
    // session from keeping a pointer to it.
    ~AlmanacSessionTest() override { session.RemoveObserver(&observer); }

    // A packet of the receiver's port as the model takes it from the feed.
    void Reply(const std::string& name, const std::string& data) {
        // Hands the packet to the model under the link's serialId, as PACKET_ZEPH.
        model.Take(name, link.serialId, PACKET_ZEPH, data.data(), int(data.size()));
    }
    std::vector<std::string> Sent() const {
        std::vector<std::string> sent;
        for (const FakeReceiverLink::Sent& s : link.sent) sent.push_back(s.bytes);
        return sent;
    }

    TempDirectory dir;
    ScopedQueueRouter router;
    ScriptedPrompter prompter;
    FakeReceiverLink link;
    TestReceiverModel model;
    // services refers to router, link, prompter and model, which are declared above it, so they
    // are built first.
    const ReceiverWindowServices services{router, link, link, prompter, model};
    AlmanacSession session{services};
    RecordingAlmanacObserver observer;
    const std::string frame = GpsAlmanacFrame();
};

TEST_F(AlmanacSessionTest, InjectSendsTheFrameAndWaitsForItsAcknowledgement) {
    // Junk and a frame of another name come before the frame; Inject sends only the ALM1B frame.
    const std::string path = dir.Write("log.dat", "junk[ALM1X]" + frame + "more");
    session.Inject(path);
    ASSERT_EQ(Sent(), std::vector<std::string>{frame});
    EXPECT_EQ(session.Operation(), ALM_INJECT);
    // Other acknowledgements and the frame itself do not end the wait.
    Reply("[??]", "[??]OUTPUT\r\n");
    Reply("[OK]", "[OK]OUTPUT\r\n");
    Reply("[ALM1B]", frame);
    EXPECT_EQ(session.Operation(), ALM_INJECT);
    EXPECT_TRUE(observer.messages.empty());
    // An [OK] naming alm1b in lower case ends the injection.
    Reply("[OK]", "[OK] alm1b\r\n");
    EXPECT_EQ(session.Operation(), ALM_NONE);
    EXPECT_EQ(observer.messages, std::vector<std::string>{"Injecting GPS Almanac data completed!"});
    EXPECT_EQ(observer.completions, 1);
    // The observer saw the operation go to ALM_INJECT and then back to ALM_NONE.
    EXPECT_EQ(observer.operations, (std::vector<AlmOperation>{ALM_INJECT, ALM_NONE}));
}

TEST_F(AlmanacSessionTest, RefusalOfTheInjectionIsReported) {
    session.Inject(dir.Write("a.alm", frame));
    // A refusal ends the operation, and the message quotes the receiver's reply, CR LF included.
    Reply("[??]", "[??] ALM1B\r\n");
    EXPECT_EQ(session.Operation(), ALM_NONE);
    EXPECT_EQ(observer.messages,
              std::vector<std::string>{"Injecting GPS Alamanac data failed: [??] ALM1B\r\n"});
    EXPECT_EQ(observer.completions, 0);
}

TEST_F(AlmanacSessionTest, InjectFailuresAreMessages) {
    // The four failures here are an empty path, a missing file, an empty file and a link without a
    // serial id. Each yields one message and starts nothing.
    session.Inject("");
    session.Inject(dir.PathOf("none.alm"));
    session.Inject(dir.Write("empty.alm", ""));
    link.serialId = -1;
    session.Inject(dir.Write("a.alm", frame));
    EXPECT_EQ(observer.messages, (std::vector<std::string>{
                                     "Please choose file name.", "File does not exists!",
                                     "Could not find valid GPS Almanac data", "Please check connection."}));
    EXPECT_EQ(session.Operation(), ALM_NONE);
    EXPECT_EQ(observer.completions, 0);
}

TEST_F(AlmanacSessionTest, SaveWritesTheFirstFrame) {
    const std::string path = dir.PathOf("saved.alm");
    session.Save(path);
    // Save asks the receiver for one ALM1B output, and the [OK] for that request does not end the
    // save.
    EXPECT_EQ(Sent(), std::vector<std::string>{"[OUTPUT]ALM1B,ONCE\r\n"});
    Reply("[OK]", "[OK]OUTPUT\r\n");
    EXPECT_EQ(session.Operation(), ALM_SAVE);
    Reply("[ALM1B]", frame);
    // The save ended with the first frame, so the second frame does not overwrite the file.
    Reply("[ALM1B]", FrameWithPayload(30));  // a second constellation's frame is not saved
    EXPECT_EQ(ScanAlmanacFile(path).frame, frame);
    EXPECT_EQ(observer.messages, std::vector<std::string>{"Saving GPS Almanac data completed!"});
    EXPECT_EQ(observer.completions, 1);
}

// A frame that comes with nothing pending is not written anywhere.
TEST_F(AlmanacSessionTest, AFrameWithNothingPendingIsIgnored) {
    // No operation is pending, so there is no message and the directory stays empty.
    Reply("[ALM1B]", frame);
    EXPECT_TRUE(observer.messages.empty());
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST_F(AlmanacSessionTest, SaveThatCannotWriteIsReportedNotCompleted) {
    session.Save(dir.PathOf("no/such/folder.alm"));
    // The failed write is reported only when the frame arrives, and that ends the operation.
    Reply("[ALM1B]", frame);
    ASSERT_EQ(observer.messages.size(), 1u);
    EXPECT_TRUE(observer.messages[0].starts_with("Saving GPS Almanac data failed: ")) << observer.messages[0];
    EXPECT_EQ(observer.completions, 0);
    EXPECT_EQ(session.Operation(), ALM_NONE);

    observer.messages.clear();
    link.serialId = -1;
    // With no serial id, Save fails at once and sends nothing.
    session.Save(dir.PathOf("x.alm"));
    EXPECT_EQ(observer.messages, std::vector<std::string>{"Please check connection."});
    EXPECT_EQ(session.Operation(), ALM_NONE);
}

}  // namespace
