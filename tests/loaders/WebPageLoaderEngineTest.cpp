/*
 * Runs WebPageLoaderEngine against a simulated receiver whose web store records the files, chunks
 * and setups sent to it, with a fake clock so timeouts pass instantly. Make builds a fresh
 * receiver, store and host for one upload; Begin creates the engine, routes every packet the host
 * receives to OnPacket and starts it; Run then advances time tick by tick, firing OnTimer and
 * handing queued replies over until the host records an outcome. Each case checks the drive the
 * store ends with, the frames sent, the log and the outcomes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "loaders/BootLoadFunction.h"
#include "loaders/WebPageLoaderEngine.h"
#include "tests/loaders/SimLoaderHost.h"
#include "tests/sim/SimWebStore.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeReceiverLink.h"
#include "tests/support/TempDirectory.h"

namespace {

std::string Pattern(size_t n, int seed) {
    std::string bytes(n, '\0');
    // Byte i is (31·i + seed) mod 256, so equal-sized files with different seeds differ and a
    // misplaced chunk shows.
    for (size_t i = 0; i < n; ++i) bytes[i] = char((i * 31 + size_t(seed)) & 0xFF);
    return bytes;
}

class WebPageLoaderEngineTest : public ::testing::Test {
  protected:
    void Make(const std::string& portIdentity) {
        // The engine refers to the host and the host to the receiver, so they are torn down in
        // that order before the receiver is replaced.
        engine_.reset();
        host_.reset();
        receiver_ = std::make_unique<SimulatedReceiverProtocol>(portIdentity, clock_);
        store_ = std::make_shared<SimWebStore>();
        // The store is shared: the receiver serves web-load requests from it and the checks read
        // it afterwards.
        SimWebStore::Install(*receiver_, store_);
        host_ = std::make_unique<SimLoaderHost>(*receiver_);
        // Defaults with only the serial input set; cases set networkId after Make.
        link_ = FakeReceiverLink();
        link_.serialId = 1;
    }

    void Begin(const std::string& folder, uint8_t portId) {
        // The sink dereferences engine_, so it is set only once the engine exists; Deliver then
        // hands over the replies to what Start sent.
        engine_ = std::make_unique<WebPageLoaderEngine>(folder, portId, WebPageLoaderEngine::Port{}, *host_,
                                                        link_, clock_);
        host_->SetPacketSink([this](const std::string& name, const uint8_t* data, size_t size) {
            engine_->OnPacket(name, data, size);
        });
        engine_->Start();
        host_->Deliver();
    }

    void Run(int maxSeconds, const std::function<bool()>& until = {}) {
        // Stops once any outcome is recorded, when until returns true, or after maxSeconds of
        // simulated time. Each tick lasts the host's timer period, or one second with OnTimer
        // skipped when none is set; with a 250 ms timer Run(120) allows at most 480 ticks.
        for (int64_t spent = 0; spent < maxSeconds * 1000 && host_->outcomes_.empty();) {
            if (until && until()) return;
            const int period = host_->timerMs_ > 0 ? host_->timerMs_ : 1000;
            clock_.Advance(std::chrono::milliseconds(period));
            spent += period;
            if (host_->timerMs_ > 0) engine_->OnTimer();
            host_->Deliver();
        }
    }

    int Count(const std::string& line) const {
        // Counts log lines equal to line exactly, not lines containing it.
        return int(std::count(host_->log_.begin(), host_->log_.end(), line));
    }

    bool Succeeded() const {
        // Exactly one outcome, kOk, and the success text as the last message; an error followed by
        // kOk does not pass.
        return host_->outcomes_ == std::vector<LoaderHost::Outcome>{LoaderHost::Outcome::kOk} &&
               !host_->messages_.empty() && host_->messages_.back().text == "Loaded successfully!";
    }

    // Length fields of the setup blocks sent.
    std::vector<int> SetupLengths() const {
        // After the 10-character web keyword, bytes 10 and 11 are the length field and byte 12 the
        // function, so only frames longer than 12 bytes are looked at.
        std::vector<int> lengths;
        for (const std::vector<uint8_t>& frame : host_->sentFrames_)
            if (frame.size() > 12 && frame[12] == WEB_SetupCmd)
                lengths.push_back(frame[10] | (frame[11] << 8));
        return lengths;
    }

    // Holds the folders each case writes; Begin is given paths inside it.
    TempDirectory dir_;
    FakeClock clock_;
    std::unique_ptr<SimulatedReceiverProtocol> receiver_;
    std::shared_ptr<SimWebStore> store_;
    std::unique_ptr<SimLoaderHost> host_;
    // The receiver port is open; the network input as the test sets it.
    FakeReceiverLink link_;
    // Declared last, so it is destroyed first while host_ and link_ still exist.
    std::unique_ptr<WebPageLoaderEngine> engine_;
};

}  // namespace

TEST_F(WebPageLoaderEngineTest, SerialUploadWritesEveryFileAndWaitsForTheUnit) {
    dir_.Write("site/qzt/index.htm", Pattern(3000, 1));
    dir_.Write("site/qzt/img/logo.gif", Pattern(10, 2));
    Make("1");
    Begin(dir_.PathOf("site/qzt"), 1);
    Run(120);
    ASSERT_TRUE(Succeeded()) << ::testing::PrintToString(host_->log_);
    // Local paths become upper-case receiver names under A:/WEB/, keeping the folder name and
    // subfolders.
    EXPECT_EQ(store_->Drive(),
              (std::map<std::string, std::string>{{"A:/WEB/QZT/INDEX.HTM", Pattern(3000, 1)},
                                                  {"A:/WEB/QZT/IMG/LOGO.GIF", Pattern(10, 2)}}));
    // The 10-byte logo goes first in one chunk, then the 3000-byte page as 1400 + 1400 + 200.
    EXPECT_EQ(store_->ChunkSizes(), (std::vector<uint32_t>{10, 1400, 1400, 200}));
    // Each setup length is 10 plus the name and its NUL: 23 + 1 for the logo, 20 + 1 for the page.
    EXPECT_EQ(SetupLengths(), (std::vector<int>{10 + 24, 10 + 21}));
    EXPECT_FALSE(engine_->WideCount());
    EXPECT_TRUE(host_->Logged("Checking if unit is up..."));
    // Every input subscription is released once the upload ends.
    EXPECT_TRUE(host_->subscribed_.empty());
}

TEST_F(WebPageLoaderEngineTest, TheLogNamesTheInputsListenedOnAndLetGo) {
    dir_.Write("qzt/a.htm", Pattern(100, 6));
    struct Case {
        bool network;
        bool cancelAtRestart;  // closed while waiting for the unit; else the upload runs to its end
        std::vector<std::string> added;
        std::vector<std::string> removed;
    };
    const std::vector<std::string> serial = {"Added Notification for COMPORT"};
    const std::vector<std::string> both = {"Added Notification for COMPORT",
                                           "Added Notification for ETHERNET"};
    const std::vector<std::string> serialGone = {"Removed Notification for COMPORT"};
    const std::vector<std::string> bothGone = {"Removed Notification for COMPORT",
                                               "Removed Notification for ETHERNET"};
    // Each case pairs the inputs listened on with the same inputs let go, whether it is cancelled
    // early or runs to its end.
    const Case cases[] = {
        {false, true, serial, serialGone},
        {true, true, both, bothGone},
        {false, false, serial, serialGone},
        {true, false, both, bothGone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.network ? "serial and network" : "serial") +
                     (c.cancelAtRestart ? ", closed while waiting" : ", to the end"));
        Make("1");
        // -1 leaves the network input off, so only the serial port is listened on.
        link_.networkId = c.network ? 2 : -1;
        Begin(dir_.PathOf("qzt"), 1);
        // Listening is logged before the folder is opened.
        std::vector<std::string> opening(host_->log_.begin(), host_->log_.begin() + c.added.size() + 1);
        std::vector<std::string> expected = c.added;
        expected.push_back("Opening Directory:" + dir_.PathOf("qzt"));
        EXPECT_EQ(opening, expected);
        if (c.cancelAtRestart) {
            ASSERT_EQ(engine_->State(), WebPageLoaderEngine::kWaitRestart);
            engine_->Cancel();
            EXPECT_EQ(host_->outcomes_, std::vector<LoaderHost::Outcome>{LoaderHost::Outcome::kCancel});
        } else {
            Run(120);
            ASSERT_TRUE(Succeeded()) << ::testing::PrintToString(host_->log_);
        }
        EXPECT_TRUE(host_->subscribed_.empty());
        // The last log lines must be the removals, in the same order as the additions.
        const std::vector<std::string> closing(host_->log_.end() - long(c.removed.size()), host_->log_.end());
        EXPECT_EQ(closing, c.removed);
    }
}

TEST_F(WebPageLoaderEngineTest, WideCountsAfterFunctionElevenAndLargerFiles) {
    dir_.Write("oem/big.bin", Pattern(60000, 3));
    Make("1");
    // The store answers with function-11 replies, which switch the engine to four-byte counts.
    store_->SetWideCounts(true);
    Begin(dir_.PathOf("oem"), 1);
    // The first ping goes out with a 16-bit count.
    ASSERT_FALSE(host_->sentFrames_.empty());
    // Length 10 means the two-byte count was used.
    EXPECT_EQ(host_->sentFrames_.front()[10], 10);
    Run(200);
    ASSERT_TRUE(Succeeded()) << ::testing::PrintToString(host_->log_);
    EXPECT_TRUE(engine_->WideCount());
    // One setup with the wide header: 12 plus 18 name characters and the NUL.
    EXPECT_EQ(SetupLengths(), std::vector<int>{12 + 19});
    EXPECT_EQ(store_->Drive().at("A:/WEB/OEM/BIG.BIN"), Pattern(60000, 3));
}

TEST_F(WebPageLoaderEngineTest, FileOverTheNormalLimitCancelsTheUpload) {
    dir_.Write("oem/big.bin", Pattern(60000, 3));
    Make("1");
    Begin(dir_.PathOf("oem"), 1);
    // Stops as soon as the engine is back in state 0 rather than running out the clock.
    Run(60, [&] { return engine_->State() == 0; });
    // Without wide counts the same 60000-byte file is refused before anything reaches the drive.
    EXPECT_TRUE(host_->Logged("Error: File is too large: BIG.BIN"));
    EXPECT_TRUE(host_->Logged("Webpage Download has been canceled..."));
    EXPECT_TRUE(store_->Drive().empty());
}

TEST_F(WebPageLoaderEngineTest, RefusedCrcSendsTheFileAgain) {
    dir_.Write("qzt/a.htm", Pattern(2000, 4));
    Make("1");
    // One refused CRC: the file is set up and sent twice, 1400 + 600 each time.
    store_->RefuseCrc(1);
    Begin(dir_.PathOf("qzt"), 1);
    Run(120);
    ASSERT_TRUE(Succeeded());
    EXPECT_EQ(Count("CRC Failed, Resend File"), 1);
    EXPECT_EQ(store_->Setups(), 2);
    EXPECT_EQ(store_->ChunkSizes(), (std::vector<uint32_t>{1400, 600, 1400, 600}));
    EXPECT_EQ(store_->Drive().at("A:/WEB/QZT/A.HTM"), Pattern(2000, 4));
}

TEST_F(WebPageLoaderEngineTest, SeventhRefusedCrcCancels) {
    dir_.Write("qzt/a.htm", Pattern(100, 5));
    Make("1");
    // Every CRC refused: six resends are allowed and the seventh refusal cancels.
    store_->RefuseCrc(100);
    Begin(dir_.PathOf("qzt"), 1);
    Run(120, [&] { return engine_->State() == 0; });
    EXPECT_EQ(Count("CRC Failed, Resend File"), 6);
    EXPECT_TRUE(host_->Logged("Error: CRC mismatch"));
    EXPECT_TRUE(host_->Logged("Webpage Download has been canceled..."));
    EXPECT_TRUE(store_->Drive().empty());
}

TEST_F(WebPageLoaderEngineTest, LostDataReplyIsResent) {
    dir_.Write("qzt/a.htm", Pattern(3000, 6));
    Make("1");
    // Only the first data reply is lost; the engine times out and sends that chunk again.
    store_->DropReplies(WEB_DataRep, 1);
    Begin(dir_.PathOf("qzt"), 1);
    Run(120);
    ASSERT_TRUE(Succeeded());
    EXPECT_EQ(Count("Sent ZEPH data: retry"), 1);
    // The store kept the resent chunk twice; the CRC check catches it and the file goes again.
    EXPECT_EQ(Count("CRC Failed, Resend File"), 1);
    // The first pass holds 1400 × 3 + 200 = 4400 bytes for a 3000-byte file; the second is a clean
    // 1400 + 1400 + 200.
    EXPECT_EQ(store_->ChunkSizes(), (std::vector<uint32_t>{1400, 1400, 1400, 200, 1400, 1400, 200}));
    EXPECT_EQ(store_->Drive().at("A:/WEB/QZT/A.HTM"), Pattern(3000, 6));
}

TEST_F(WebPageLoaderEngineTest, CancelDuringDataPingsAndStops) {
    dir_.Write("qzt/a.htm", Pattern(3000, 7));
    Make("1");
    // With no data replies the engine is still in state 4 after Begin, waiting on the first
    // chunk's answer.
    store_->DropReplies(WEB_DataRep, 1000);
    Begin(dir_.PathOf("qzt"), 1);
    ASSERT_EQ(engine_->State(), 4);
    // Cancel in mid-transfer sends a cancel and enters state 7 with no outcome yet; the receiver's
    // answer brings it to state 0.
    engine_->Cancel();
    EXPECT_EQ(engine_->State(), 7);
    EXPECT_TRUE(host_->Logged("Sent ZEPH cancel..."));
    host_->Deliver();
    EXPECT_EQ(engine_->State(), 0);
    EXPECT_TRUE(host_->Logged("Webpage Download has been canceled..."));
    EXPECT_TRUE(host_->outcomes_.empty());
    // Still listening until the window closes.
    EXPECT_FALSE(host_->Logged("Removed Notification for COMPORT"));
    // A second Cancel closes the window: only then is kCancel recorded and the serial input let
    // go, as the last log line.
    engine_->Cancel();
    EXPECT_EQ(host_->outcomes_, std::vector<LoaderHost::Outcome>{LoaderHost::Outcome::kCancel});
    EXPECT_EQ(host_->log_.back(), "Removed Notification for COMPORT");
}

TEST_F(WebPageLoaderEngineTest, UsbReopensThePortAndSubscribesAgain) {
    dir_.Write("qzt/a.htm", Pattern(100, 8));
    Make("USB1");
    // For the USB port id 7 the engine sends exactly one port configuration and logs opening the
    // USB port.
    Begin(dir_.PathOf("qzt"), 7);
    Run(120);
    ASSERT_TRUE(Succeeded()) << ::testing::PrintToString(host_->log_);
    EXPECT_EQ(host_->configs_, std::vector<std::string>{"COM3,57600,N,ZEPH,0,0"});
    EXPECT_TRUE(host_->Logged("Open USB COM port"));
}

TEST_F(WebPageLoaderEngineTest, FolderOutsideTheTreesEndsAtOnce) {
    dir_.Write("pages/a.htm", "1");
    Make("1");
    // pages is neither a QZT nor an OEM folder: one message and an Ok outcome at once.
    Begin(dir_.PathOf("pages"), 1);
    ASSERT_EQ(host_->messages_.size(), 1u);
    EXPECT_EQ(host_->messages_[0].text, "Please specify either an QZT or an OEM directory!");
    EXPECT_EQ(host_->outcomes_, std::vector<LoaderHost::Outcome>{LoaderHost::Outcome::kOk});
}

TEST_F(WebPageLoaderEngineTest, UnrecognizedRefusalStopsWithTheFirmwareHint) {
    dir_.Write("qzt/a.htm", Pattern(3000, 9));
    Make("1");
    store_->DropReplies(WEB_DataRep, 1000);
    Begin(dir_.PathOf("qzt"), 1);
    // Text with only "Unrecognized" leaves the upload running; the line with "Unrecognized
    // command" ends it in state 0 with the firmware hint.
    host_->Deliver("[??] ,\"Unrecognized\"\r\n");
    EXPECT_EQ(engine_->State(), 4);
    host_->Deliver("[??] ,\"Unrecognized command\r\n");
    EXPECT_EQ(engine_->State(), 0);
    EXPECT_EQ(host_->log_.back(),
              "Error: Webload command rejected by receiver.\r\nPlease ensure that the latest QBV firmware "
              "has been loaded");
}

TEST_F(WebPageLoaderEngineTest, RefusedCrcsOfAFailedUploadDoNotCountAgainstTheNext) {
    dir_.Write("qzt/a.htm", Pattern(100, 10));
    Make("1");
    // The first upload uses up its refusals and ends in error; Cancel then closes it.
    store_->RefuseCrc(100);
    Begin(dir_.PathOf("qzt"), 1);
    ASSERT_TRUE(host_->Logged("Error: CRC mismatch"));
    ASSERT_EQ(engine_->State(), 0);
    engine_->Cancel();

    // A new upload may again have its file refused six times in a row.
    Make("1");
    // Six refusals, the most an upload survives, must still succeed, so the count starts at zero
    // for each new engine.
    store_->RefuseCrc(6);
    Begin(dir_.PathOf("qzt"), 1);
    Run(120);
    ASSERT_TRUE(Succeeded()) << ::testing::PrintToString(host_->log_);
    EXPECT_EQ(Count("CRC Failed, Resend File"), 6);
}
