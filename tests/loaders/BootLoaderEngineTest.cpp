/*
 * Drives a BootLoaderEngine against a simulated receiver and boot-loader target under a fake
 * clock, then checks what the engine sent, logged and programmed. Each test builds the receiver,
 * target and SimLoaderHost with Make. Begin then writes an S-record image to a temporary file and
 * starts the engine, wiring the host's packet sink to the engine's OnPacket. Run advances the
 * clock one timer period at a time, calls OnTimer and delivers the replies the target has made
 * due. It stops when the host records an outcome, a predicate holds or the time runs out.
 * Assertions read the host's logs, port configs, messages and outcomes, and the target's received
 * functions, sequences and programmed bytes.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "loaders/BootLoadFunction.h"
#include "loaders/BootLoaderEngine.h"
#include "tests/support/SRecordText.h"
#include "tests/loaders/SimLoaderHost.h"
#include "tests/loaders/StartWithPreparation.h"
#include "tests/sim/SimBootLoaderTarget.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FifoWatchdog.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/TempFile.h"

namespace {

using namespace std::chrono_literals;

// Builds the S-record text of an info header as three records, all written with Record(0, 0, 2,
// ...). The first holds the tag text; the other two split a 64-byte block that is zero except for
// the product name copied in from offset 36. The product name must fit in the 28 bytes from offset
// 36 to the end of the block.
std::string InfoHeader(const char* product) {
    std::string tag = "QZT SWINFO VER 1";
    std::vector<uint8_t> tagData(tag.begin(), tag.end());
    // The tag goes out with a terminating zero, so its record carries 17 bytes.
    tagData.push_back(0);
    std::vector<uint8_t> info(64, 0);
    std::copy(product, product + std::strlen(product), info.begin() + 36);
    // Two records: one of 64 data bytes would be longer than a line may be.
    return SRecordText::Record(0, 0, 2, tagData) +
           SRecordText::Record(0, 0, 2, std::vector<uint8_t>(info.begin(), info.begin() + 32)) +
           SRecordText::Record(0, 0, 2, std::vector<uint8_t>(info.begin() + 32, info.end()));
}

// Expected memory after uploading SRecordText::Image with the same address and size: address + i
// maps to PatternByte(address + i) for i from 0 to n - 1, so n = 0 gives an empty map.
std::map<uint32_t, uint8_t> PatternImage(uint32_t address, uint32_t n) {
    std::map<uint32_t, uint8_t> bytes;
    for (uint32_t i = 0; i < n; ++i) bytes[address + i] = SRecordText::PatternByte(address + i);
    return bytes;
}

// bufferChoice defaults to 0; tests pass 1 or 2 where the choice matters to them.
FirmwareLoadOptions Options(const char* target, uint8_t port, int bufferChoice = 0) {
    FirmwareLoadOptions options;
    options.targetText = target;
    options.receiverPortId = port;
    options.bufferChoice = bufferChoice;
    return options;
}

class BootLoaderEngineTest : public ::testing::Test {
  protected:
    // The engine was built over *host_ and the host over *receiver_, so they are released in that
    // order before a new receiver replaces the old one; otherwise a live object would hold a
    // reference to a destroyed one.
    void Make(const std::string& portIdentity) {
        engine_.reset();
        host_.reset();
        receiver_ = std::make_unique<SimulatedReceiverProtocol>(portIdentity, clock_);
        target_ = std::make_shared<SimBootLoaderTarget>(clock_);
        SimBootLoaderTarget::Install(*receiver_, target_);
        host_ = std::make_unique<SimLoaderHost>(*receiver_);
    }

    void Begin(FirmwareLoadOptions options, const std::string& imageText) {
        image_ = std::make_unique<TempFile>(imageText);
        options.path = image_->Path().string();
        BeginAt(options);
    }

    // The upload of what options.path names.
    void BeginAt(const FirmwareLoadOptions& options) {
        // A test that has not called Make gets a receiver here: port 7 gets identity "USB1", and
        // any other port gets its number as text, so port 3 gives "3".
        if (!receiver_) Make(options.receiverPortId == 7 ? "USB1" : std::to_string(options.receiverPortId));
        engine_ = std::make_unique<BootLoaderEngine>(options, *host_, clock_);
        // The sink reads engine_ at call time, so it always reaches the engine just created above.
        host_->SetPacketSink([this](const std::string& name, const uint8_t* data, size_t size) {
            engine_->OnPacket(name, data, size);
        });
        // Delivering right after the start hands the engine the replies already queued. That is
        // why some tests can check the version result or a refusal as soon as Begin returns.
        StartWithPreparation(*engine_);
        host_->Deliver();
    }

    // Timer ticks at the engine's period until the dialog ends, the predicate holds or the time is up.
    void Run(int maxSeconds, const std::function<bool()>& until = {}) {
        // Spent time is counted in simulated milliseconds: with maxSeconds 120 and a 100 ms
        // period, the loop makes at most 1200 steps. It also stops as soon as any outcome is
        // recorded.
        for (int64_t spent = 0; spent < maxSeconds * 1000 && host_->outcomes_.empty();) {
            if (until && until()) return;
            // With no engine timer set, the clock still moves in 100 ms steps so the target's
            // delayed replies come due, but OnTimer is not called.
            const int period = host_->timerMs_ > 0 ? host_->timerMs_ : 100;
            clock_.Advance(std::chrono::milliseconds(period));
            spent += period;
            if (host_->timerMs_ > 0) engine_->OnTimer();
            host_->Deliver(target_->TakeDueReplies());
        }
    }

    // Counts log lines that match the whole text exactly.
    int Count(const std::string& line) const {
        return int(std::count(host_->log_.begin(), host_->log_.end(), line));
    }

    // Success means exactly one outcome, kOk, and a last message box reading "Load successfully!".
    bool Succeeded() const {
        return host_->outcomes_ == std::vector<LoaderHost::Outcome>{LoaderHost::Outcome::kOk} &&
               !host_->messages_.empty() && host_->messages_.back().text == "Load successfully!";
    }

    // Members are destroyed in reverse order, so the engine goes first and the clock last, each
    // before whatever it refers to.
    FakeClock clock_;
    std::unique_ptr<SimulatedReceiverProtocol> receiver_;
    std::shared_ptr<SimBootLoaderTarget> target_;
    std::unique_ptr<SimLoaderHost> host_;
    std::unique_ptr<TempFile> image_;
    std::unique_ptr<BootLoaderEngine> engine_;
};

}  // namespace

// A RED5 image at 0x1000 over port 1 takes the full path: ASCII hand-over, speed change, upload
// and reset.
TEST_F(BootLoaderEngineTest, Red5OverSerialChangesSpeedLoadsAndResets) {
    Begin(Options("RED5", 1), SRecordText::Image(0x1000, 3000, 32));
    // The ping at the chosen speed waits for the port to settle, on the timer, not in a sleep.
    Run(120, [&] { return host_->configs_.size() == 2; });
    // Marks the moment the second port config was applied, so the delay before the ping at the new
    // speed can be measured.
    const FakeClock::TimePoint speedChanged = clock_.Now();
    Run(120, [&] { return host_->Logged("Sent ZEPH ping Baud"); });
    EXPECT_GE(clock_.Now() - speedChanged, std::chrono::milliseconds(BootLoaderEngine::kBaudSettleMs));
    Run(120);
    ASSERT_TRUE(Succeeded()) << ::testing::PrintToString(host_->log_);
    EXPECT_EQ(target_->Programmed(), PatternImage(0x1000, 3000));
    // The setup range runs from the first to the last image byte: 0x1000 and 0x1000 + 2999 for
    // 3000 bytes.
    EXPECT_EQ(target_->SetupLow(), 0x1000u);
    EXPECT_EQ(target_->SetupHigh(), 0x1000u + 2999);
    EXPECT_TRUE(engine_->LongBuffer());
    EXPECT_EQ(host_->sentCommands_.front(), "[VERSION]BOOT1\r\n");
    EXPECT_TRUE(host_->Logged("Sent ZEPH ping ASCII to BOOT1"));
    // Hand-over at 57600, the upload at the chosen speed after a 200 ms pause.
    EXPECT_EQ(host_->configs_, (std::vector<std::string>{"COM3,57600,N,ZEPH,0,0", "COM3,115200,N,ZEPH,0,0"}));
    // Only one speed change reaches the target, the one to 115200.
    EXPECT_EQ(target_->Bauds(), std::vector<int>{115200});
    EXPECT_EQ(target_->Functions().back(), ZB_ResetCmd);
    // State 0 after the run, with no keywords left subscribed.
    EXPECT_EQ(engine_->State(), 0);
    EXPECT_TRUE(host_->subscribed_.empty());
}

// The bar is full once the image's data is done, also when its blocks all went out in the first
// window (two long blocks in a window of three).
TEST_F(BootLoaderEngineTest, TheProgressBarIsFullOnceTheImagesDataIsDone) {
    // At 1386 bytes per long block, 2000 bytes fill two blocks and fit in one window of three,
    // while 20000 bytes need several windows.
    for (uint32_t bytes : {2000u, 20000u}) {
        SCOPED_TRACE(bytes);
        // Dropping the receiver makes BeginAt build a fresh one from port 3 on each pass.
        receiver_.reset();
        FirmwareLoadOptions options = Options("GNSS", 3, 1);
        options.chosenBaud = 57600;
        Begin(options, SRecordText::Image(0x20000, bytes, 50, InfoHeader("QZT GNSS NAV")));
        Run(120);
        ASSERT_TRUE(Succeeded()) << ::testing::PrintToString(host_->log_);
        // The bar empties when the dialog's run ends.
        const std::vector<int>& shown = host_->progressShown_;
        ASSERT_GE(shown.size(), 2u);
        // The entry before last must be 100; the last one is the emptying at the end of the run.
        EXPECT_EQ(shown[shown.size() - 2], 100) << ::testing::PrintToString(shown);
        EXPECT_EQ(*std::max_element(shown.begin(), shown.end()), 100);
    }
}

// A GNSS image on port 3 with buffer choice 1 and the chosen speed left at 57600.
TEST_F(BootLoaderEngineTest, GnssOnANavigationPortUsesTheWindow) {
    FirmwareLoadOptions options = Options("GNSS", 3, 1);
    options.chosenBaud = 57600;
    Begin(options, SRecordText::Image(0x20000, 9000, 50, InfoHeader("QZT GNSS NAV")));
    Run(120);
    ASSERT_TRUE(Succeeded()) << ::testing::PrintToString(host_->log_);
    EXPECT_EQ(target_->Programmed(), PatternImage(0x20000, 9000));
    EXPECT_TRUE(host_->subscribed_.empty());
    // Long blocks: each one reaches 1386 bytes.
    EXPECT_EQ(target_->Sequences().size(), 7u);
    // No speed change is sent to the target here.
    EXPECT_TRUE(target_->Bauds().empty());
}

TEST_F(BootLoaderEngineTest, IoBoardOverUsbReopensThePortAndWaitsForItsPing) {
    // A unit revived by force-load: its I/O board's boot loader answers from the start.
    Make("USB1");
    receiver_->SetMode(SimMode::kBootLoader);
    Begin(Options("PIO", 7, 2), SRecordText::Image(0x400, 700, 40, InfoHeader("QZT PIO APP")));
    EXPECT_TRUE(host_->sentCommands_.empty());  // no ASCII hand-over for the I/O board
    Run(120);
    ASSERT_TRUE(Succeeded()) << ::testing::PrintToString(host_->log_);
    EXPECT_EQ(target_->Programmed(), PatternImage(0x400, 700));
    // The port is closed and reopened, yet the port config is applied only once, and no reset
    // command follows the upload.
    EXPECT_TRUE(host_->Logged("Closing the USB COM port now, ...Please Stand By"));
    EXPECT_TRUE(host_->Logged("Open USB COM port"));
    EXPECT_EQ(host_->configs_, std::vector<std::string>{"COM3,57600,N,ZEPH,0,0"});
    const std::vector<uint8_t> functions = target_->Functions();
    EXPECT_EQ(std::count(functions.begin(), functions.end(), ZB_ResetCmd), 0);
    // A fresh FakeClock gives the starting time, so at least 20 simulated seconds passed waiting
    // for the reopened port's ping.
    EXPECT_GE(clock_.Now() - FakeClock().Now(), 20s);
}

TEST_F(BootLoaderEngineTest, ImageForTheWrongBoardIsRefusedAtOnce) {
    // A PIO upload with a GNSS header is refused inside Begin: one message box, a kOk outcome, and
    // nothing sent to the boot loader.
    Begin(Options("PIO", 2), SRecordText::Image(0x400, 100, 40, InfoHeader("QZT GNSS NAV")));
    ASSERT_EQ(host_->messages_.size(), 1u);
    EXPECT_EQ(host_->messages_[0].text, "Image file has wrong software type or corrupted!");
    EXPECT_EQ(host_->outcomes_, std::vector<LoaderHost::Outcome>{LoaderHost::Outcome::kOk});
    EXPECT_TRUE(target_->Functions().empty());
}

// A FIFO or a folder named as the image is refused like a file that cannot be opened, without
// waiting for a writer or reading anything; nothing is sent to the boot loader.
TEST_F(BootLoaderEngineTest, AnImageThatIsNoRegularFileIsRefusedWithoutBeingRead) {
    TempDirectory folder;
    const std::string fifo = folder.PathOf("image.hex");
    // The FIFO has no writer, so any open that blocks on it would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Frees an open stuck on the FIFO only past the generous deadline, and the test then fails.
    FifoWatchdog watchdog(fifo);
    // Both a FIFO and a folder must each give exactly one open error, the wrong-type message and a
    // kOk outcome.
    for (const std::string& path : {fifo, folder.Path().string()}) {
        SCOPED_TRACE(path);
        // Each pass gets a fresh receiver, target and host, so the counts start at zero.
        Make("1");
        FirmwareLoadOptions options = Options("GNSS", 1);
        options.path = path;
        BeginAt(options);
        EXPECT_EQ(Count("Error: Could not open file."), 1) << ::testing::PrintToString(host_->log_);
        ASSERT_EQ(host_->messages_.size(), 1u);
        EXPECT_EQ(host_->messages_[0].text, "Image file has wrong software type or corrupted!");
        EXPECT_EQ(host_->outcomes_, std::vector<LoaderHost::Outcome>{LoaderHost::Outcome::kOk});
        EXPECT_TRUE(target_->Functions().empty());
    }
    EXPECT_FALSE(watchdog.Fired());
}

// The image address picks the boot loader: 0xFFF00000 gives the BOOT2 version query and index 1,
// and 0x1000 gives BOOT1 and index 0. The reported version then decides long blocks: BOOT1 from
// 1.1.5 up, BOOT2 from 0.7.3 up. So "1.1" is long for BOOT2 but short for BOOT1, and an empty
// version is short.
TEST_F(BootLoaderEngineTest, BootLoaderVersionDecidesBlockSize) {
    const struct {
        bool bootTwo;
        const char* version;
        bool longBlocks;
    } cases[] = {{false, "1.1.5", true}, {false, "1.1.4", false}, {false, "2.0.0b", true},
                 {false, "", false},     {true, "0.7.3", true},   {true, "0.7.2", false},
                 {true, "1.1", true},    {false, "1.1", false}};
    for (const auto& c : cases) {
        Make("1");
        target_->SetVersion(c.version, c.version);
        Begin(Options("RED5", 1), SRecordText::Image(c.bootTwo ? 0xFFF00000 : 0x1000, 64, 32));
        EXPECT_EQ(host_->sentCommands_.front(), c.bootTwo ? "[VERSION]BOOT2\r\n" : "[VERSION]BOOT1\r\n");
        // The version reply is delivered inside Begin, so the engine is already at state 2.
        EXPECT_EQ(engine_->State(), 2) << c.version;
        EXPECT_EQ(engine_->LongBuffer(), c.longBlocks) << c.version;
        EXPECT_EQ(engine_->BootIndex(), c.bootTwo ? 1 : 0);
    }
}

TEST_F(BootLoaderEngineTest, NoVersionReplyMeansShortBlocks) {
    Make("1");
    // With the VERSION command dropped, the engine is still at state 1 after 5 s. It reaches state
    // 2 with short blocks within the next 2 s.
    receiver_->SetFaultScript(SimFaultScript().OnCommand("VERSION", {SimFault::kDrop}));
    Begin(Options("RED5", 1), SRecordText::Image(0x1000, 64, 32));
    Run(5);
    EXPECT_EQ(engine_->State(), 1);
    Run(2, [&] { return engine_->State() != 1; });
    EXPECT_EQ(engine_->State(), 2);
    EXPECT_FALSE(engine_->LongBuffer());
}

TEST_F(BootLoaderEngineTest, DroppedAcknowledgementIsResent) {
    Make("1");
    // Dropping one load reply causes exactly one resend, and the image still arrives whole.
    target_->DropReplies(ZB_LoadRep, 1);
    Begin(Options("RED5", 1), SRecordText::Image(0x1000, 600, 32));
    Run(120);
    ASSERT_TRUE(Succeeded());
    EXPECT_EQ(Count("Sent ZEPH data: retry"), 1);
    EXPECT_EQ(target_->Programmed(), PatternImage(0x1000, 600));
}

TEST_F(BootLoaderEngineTest, CrcCheckWaitsUntilEveryBlockIsAcknowledged) {
    Make("3");
    // Three blocks go out together; the first one's acknowledgement is lost and the image ends
    // while it is still outstanding.
    target_->DropReplies(ZB_LoadRep, 1);
    // 768 bytes make three 256-byte blocks sent together, and the first one's reply is dropped.
    Begin(Options("GNSS", 3, 2), SRecordText::Image(0x1000, 256 * 3, 32, InfoHeader("GNSS")));
    Run(120);
    ASSERT_TRUE(Succeeded());
    const std::vector<uint8_t> f = target_->Functions();
    const auto firstCrc = std::find(f.begin(), f.end(), ZB_ChkCrcCmd);
    ASSERT_NE(firstCrc, f.end());
    // No load command follows the first CRC check. Four loads in all means the three blocks plus
    // one resend.
    EXPECT_EQ(std::find(firstCrc, f.end(), ZB_LoadCmd), f.end());
    EXPECT_EQ(std::count(f.begin(), f.end(), ZB_LoadCmd), 4);
    EXPECT_EQ(Count("Sent ZEPH data: retry"), 1);
}

TEST_F(BootLoaderEngineTest, SeventhSilentPeriodOfTheDataPhaseIsAnError) {
    Make("1");
    // With every load reply dropped, six retries are logged and the seventh silent period is the
    // error. The engine drops to state 0 but records no outcome until Cancel ends the dialog with
    // kCancel.
    target_->DropReplies(ZB_LoadRep, 1000);
    Begin(Options("RED5", 1, 2), SRecordText::Image(0x1000, 600, 32));
    Run(200);
    EXPECT_EQ(Count("Sent ZEPH data: retry"), 6);
    EXPECT_EQ(host_->log_.back(), "Error: No reply when downloading data");
    EXPECT_EQ(engine_->State(), 0);
    EXPECT_TRUE(host_->outcomes_.empty());
    engine_->Cancel();
    EXPECT_EQ(host_->outcomes_, std::vector<LoaderHost::Outcome>{LoaderHost::Outcome::kCancel});
}

TEST_F(BootLoaderEngineTest, SeventhSilentPeriodWhileErasingIsAnError) {
    Make("1");
    // With the erase and write replies dropped, six missed working-message warnings come before
    // the erase error.
    target_->DropReplies(ZB_EraseRep, 1);
    target_->DropReplies(ZB_WriteFRep, 1);
    Begin(Options("RED5", 1, 2), SRecordText::Image(0x1000, 100, 32));
    Run(200);
    EXPECT_EQ(Count("WARNING: Missed Zeph working msg (wait erase)"), 6);
    EXPECT_EQ(host_->log_.back(), "Error: No reply when erasing");
}

TEST_F(BootLoaderEngineTest, WorkingMessagesKeepProgrammingAlive) {
    Make("1");
    // The target's working messages during erase and write, four of each, keep the wait going
    // without a single missed-message warning.
    target_->SetProgramming(4, 4s);
    Begin(Options("RED5", 1, 2), SRecordText::Image(0x1000, 100, 32));
    Run(200);
    ASSERT_TRUE(Succeeded());
    EXPECT_EQ(Count("Received Zeph working msg (wait erase)"), 4);
    EXPECT_EQ(Count("Received Zeph working msg (wait write)"), 4);
    EXPECT_EQ(Count("WARNING: Missed Zeph working msg (wait erase)"), 0);
}

TEST_F(BootLoaderEngineTest, RefusalsStopWithTheirTitle) {
    const struct {
        uint8_t function;
        uint32_t code;
        const char* error;
    } cases[] = {{ZB_ChkCrcRep, 5, "Error: Bad CRC"},
                 {ZB_SetupRep, 100, "Error: SubID Error"},
                 {ZB_LoadRep, 3, "Error: Load Data Error"},
                 {ZB_SetupRep, 42, "Error: No reply when waiting for setup"}};
    // Each case refuses the next reply of one function with a code; the run must end with that
    // case's title as the last log line. Code 42 on the setup reply gives the no-reply title, not
    // SubID Error.
    for (const auto& c : cases) {
        Make("1");
        target_->RefuseNext(c.function, c.code);
        Begin(Options("RED5", 1, 2), SRecordText::Image(0x1000, 100, 32));
        Run(100, [&] { return engine_->State() == 0; });
        EXPECT_EQ(host_->log_.back(), c.error);
        EXPECT_TRUE(target_->Programmed().empty());
    }
}

TEST_F(BootLoaderEngineTest, SequenceNumbersWrapSkippingZero) {
    Make("1");
    // 300 blocks of 256 bytes make more blocks than one pass of sequence numbers covers.
    Begin(Options("RED5", 1, 2), SRecordText::Image(0x100000, 300 * 256, 32));
    Run(600);
    ASSERT_TRUE(Succeeded());
    const std::vector<uint8_t> sequences = target_->Sequences();
    ASSERT_EQ(sequences.size(), 300u);
    // Block i carries i % 255 + 1, so numbers run 1 to 255 and then start again at 1, never 0. For
    // example, i = 254 gives 255 and i = 255 gives 1.
    for (size_t i = 0; i < sequences.size(); ++i) EXPECT_EQ(sequences[i], uint8_t(i % 255 + 1)) << i;
    EXPECT_EQ(target_->Programmed(), PatternImage(0x100000, 300 * 256));
}

TEST_F(BootLoaderEngineTest, CancelDuringDataResetsTheReceiver) {
    Make("1");
    target_->DropReplies(ZB_LoadRep, 1000);
    Begin(Options("RED5", 1, 2), SRecordText::Image(0x1000, 600, 32));
    // Every load reply is dropped to hold the engine at state 7. Cancel then moves it to state 17
    // and sends the ASCII reset, and the "[OK]RESET" answer closes the dialog with kCancel.
    Run(30, [&] { return engine_->State() == 7; });
    engine_->Cancel();
    EXPECT_EQ(engine_->State(), 17);
    EXPECT_EQ(host_->sentCommands_.back(), "[RESET]\r\n");
    host_->Deliver("[OK]RESET\r\n");
    EXPECT_EQ(host_->outcomes_, std::vector<LoaderHost::Outcome>{LoaderHost::Outcome::kCancel});
}

TEST_F(BootLoaderEngineTest, UnansweredResetTellsOfTheLoadBeforeResettingByCommand) {
    Make("1");
    // Neither the reset nor the final reset is answered.
    target_->DropReplies(ZB_ResetRep, 2);
    Begin(Options("RED5", 1, 2), SRecordText::Image(0x1000, 300, 32));
    Run(120);
    ASSERT_TRUE(Succeeded()) << ::testing::PrintToString(host_->log_);
    const std::vector<uint8_t> functions = target_->Functions();
    EXPECT_EQ(std::count(functions.begin(), functions.end(), ZB_ResetCmd), 2);
    const std::string received = receiver_->ReceivedBytes();
    const size_t reset = received.find("[RESET]\r\n");
    ASSERT_NE(reset, std::string::npos);
    EXPECT_EQ(received.find("[RESET]\r\n", reset + 1), std::string::npos);
    // The box came up before the command reached the receiver.
    ASSERT_EQ(host_->messages_.size(), 1u);
    // receiverBytesBefore is the receiver's received-byte count when the box was shown. It must
    // not be past the reset's offset.
    EXPECT_LE(host_->messages_[0].receiverBytesBefore, reset);
    EXPECT_EQ(host_->log_.back(), "Reset Receiver");
    EXPECT_EQ(engine_->State(), 0);
    // At the end the timer is stopped and all keywords are unsubscribed.
    EXPECT_EQ(host_->timerMs_, 0);
    EXPECT_TRUE(host_->subscribed_.empty());
}

TEST_F(BootLoaderEngineTest, UnansweredResetAfterCancelIsAnErrorThenCancelCloses) {
    Make("1");
    target_->DropReplies(ZB_LoadRep, 1000);
    Begin(Options("RED5", 1, 2), SRecordText::Image(0x1000, 600, 32));
    Run(30, [&] { return engine_->State() == 7; });
    engine_->Cancel();
    // With the reset after Cancel unanswered, the error names state 17; a second Cancel then
    // closes with kCancel.
    Run(10);
    EXPECT_EQ(host_->log_.back(), "Error: No reply from Unit at state 17");
    engine_->Cancel();
    EXPECT_EQ(host_->outcomes_, std::vector<LoaderHost::Outcome>{LoaderHost::Outcome::kCancel});
}

TEST_F(BootLoaderEngineTest, TextRefusalIsNotABinaryReply) {
    Make("1");
    // Dropping every ping reply holds the engine at state 3 while hand-made packets are fed in.
    target_->DropReplies(ZB_PingRep, 1000);
    Begin(Options("RED5", 1, 2), SRecordText::Image(0x1000, 100, 32));
    Run(30, [&] { return engine_->State() == 3; });
    // "[??]" followed by bytes that would read as a ping answer must not move the loader on.
    const std::string fake =
        std::string("[??]") + std::string("\x0a\x00\x02\x01\x00\x00\x00\x00\x00\x00", 10) + "\r\n";
    engine_->OnPacket("[??]", reinterpret_cast<const uint8_t*>(fake.data()), fake.size());
    EXPECT_EQ(engine_->State(), 3);
    // Cut-off replies are refused whole.
    const std::string cut = "[BOOTLOADB]\x0a\x00\x02\x01";
    // Every prefix length of the reply, from 0 to all its bytes, is offered and refused.
    for (size_t n = 0; n <= cut.size(); ++n)
        engine_->OnPacket("[BOOTLOADB]", reinterpret_cast<const uint8_t*>(cut.data()), n);
    EXPECT_EQ(engine_->State(), 3);
}

TEST_F(BootLoaderEngineTest, BluetoothPortStopsTheUpload) {
    Make("1");
    Begin(Options("RED5", 1, 2), SRecordText::Image(0x1000, 100, 32));
    // A "[PING]BT" answer ends the upload with the Bluetooth error and state 0.
    host_->Deliver("[PING]BT\r\n");
    EXPECT_EQ(host_->log_.back(), "Error: Can't load through Bluetooth Virtual COM port!");
    EXPECT_EQ(engine_->State(), 0);
}

TEST_F(BootLoaderEngineTest, HandOverUsesThePcSpeedNotTheChosenOne) {
    Make("1");
    FirmwareLoadOptions options = Options("RED5", 1, 2);
    // Even with 57600 chosen, the configs still go 57600 then 115200, and no speed change is sent
    // to the target.
    options.chosenBaud = 57600;
    Begin(options, SRecordText::Image(0x1000, 100, 32));
    Run(120);
    ASSERT_TRUE(Succeeded());
    EXPECT_EQ(host_->configs_, (std::vector<std::string>{"COM3,57600,N,ZEPH,0,0", "COM3,115200,N,ZEPH,0,0"}));
    EXPECT_TRUE(target_->Bauds().empty());
}

TEST_F(BootLoaderEngineTest, SilentBootLoaderIsPingedUntilItAnswers) {
    Make("1");
    // The boot loader falls silent for 2 s after the BOOTLOADB command, so pings keep going out
    // until it answers.
    receiver_->SetFaultScript(SimFaultScript().OnCommand("BOOTLOADB", {SimFault::kFallSilent, 1, 2s}));
    Begin(Options("RED5", 1, 2), SRecordText::Image(0x1000, 100, 32));
    Run(120);
    ASSERT_TRUE(Succeeded());
    int pings = 0;
    for (const std::vector<uint8_t>& frame : host_->sentFrames_)
        if (frame.size() > 13 && frame[0] == '[' && frame[1] == 'B' && frame[13] == ZB_PingCmd) ++pings;
    // Every 100 ms for the two silent seconds.
    EXPECT_GE(pings, 19);
    // About 20 pings at 100 ms over 2 s, with slack at both ends.
    EXPECT_LE(pings, 22);
    EXPECT_EQ(target_->Programmed(), PatternImage(0x1000, 100));
}
