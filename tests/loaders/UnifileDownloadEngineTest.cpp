#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "loaders/BootLoadFunction.h"
#include "loaders/BootLoadFunctionNames.h"
#include "loaders/SRecordFileSource.h"
#include "loaders/UnifileBlockNotBuilt.h"
#include "loaders/UnifileDownloadEngine.h"
#include "loaders/UnifileStateNames.h"
#include "loaders/tables/BootLoaderErrorText.h"
#include "loaders/tables/UnifileParser.h"
#include "message/Crc.h"
#include "tests/loaders/SimUnifileHost.h"
#include "tests/support/RecordingTraceOutput.h"
#include "tests/support/UnifileFileWriter.h"
#include "tests/sim/SimBootLoaderCommands.h"
#include "tests/sim/SimBootLoaderTarget.h"
#include "tests/sim/SimIoBoard.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TempFile.h"

namespace {

using Engine = UnifileDownloadEngine;

UnifileImageSpec NavImage(size_t bytes, uint32_t address = 0x10000) {
    UnifileImageSpec spec;
    spec.productFirst = "VERIDON";
    spec.productRest = "NAV";
    spec.address = address;
    spec.dataBytes = bytes;
    return spec;
}

UnifileImageSpec PioImage(size_t bytes, uint32_t address = 0x400000) {
    UnifileImageSpec spec;
    spec.productFirst = "VERIDON";
    spec.productRest = "PIO APP";
    spec.address = address;
    spec.dataBytes = bytes;
    return spec;
}

SimFaultScript NoIoBoardPing() {
    SimFaultRule rule;
    rule.fault = SimFault::kDrop;
    return SimFaultScript().OnCommand("PIOPING", rule);
}

// What the test writer puts into an image's data records.
class UnifileDownloadEngineTest : public ::testing::Test {
  protected:
    UnifileDownloadEngineTest() {
        SimBootLoaderTarget::Install(receiver_, nav_);
        SimIoBoard::Install(receiver_, io_);
    }

    void Add(const UnifileImageSpec& spec) {
        writer_.AddImage(spec);
        specs_.push_back(spec);
    }

    void Begin(uint8_t portKind, const std::string& fileText = "") {
        file_ = std::make_unique<TempFile>(writer_.Text());
        UnifileTrace parseTrace(settings_, output_, [] { return std::tm{}; });
        SRecordFileSource source(file_->OpenForReading());
        table_ = UnifileParser::Parse(source, parseTrace);
        std::vector<UnifileCheckBox> boxes;
        for (int i = 0; i < table_.count; ++i) boxes.push_back({i, "image " + std::to_string(i), checked_});
        if (!fileText.empty()) file_ = std::make_unique<TempFile>(fileText);
        UnifileDownloadSetup setup;
        setup.filePath = file_->Path().string();
        setup.portKind = portKind;
        setup.portName = "/dev/ttyS9";
        engine_ = std::make_unique<Engine>(setup, table_, boxes, settings_, trace_, host_, clock_);
        host_.port.SetPacketSink([this](const std::string& name, const uint8_t* data, size_t size) {
            engine_->OnPacket(name, data, size);
        });
        engine_->Start();
        host_.port.Deliver();
    }

    // One timer period at a time until the downloads end or maxSeconds pass.
    void Run(int maxSeconds, const std::function<bool()>& until = {}) {
        for (int64_t spent = 0;
             spent < int64_t(maxSeconds) * 1000 && engine_->Running();) {
            if (until && until()) return;
            Advance(host_.port.timerMs_ > 0 ? host_.port.timerMs_ : 1000);
            spent += host_.port.timerMs_ > 0 ? host_.port.timerMs_ : 1000;
        }
    }
    void Advance(int ms) {
        clock_.Advance(std::chrono::milliseconds(ms));
        if (host_.port.timerMs_ > 0) engine_->OnTimer();
        host_.port.Deliver(nav_->TakeDueReplies() + io_->BootLoader().TakeDueReplies());
    }

    bool Said(const std::string& text) const {
        return std::any_of(output_.lines.begin(), output_.lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
    bool Finished() const { return Said("Finished All Downloads -- You may now push the Close button"); }
    std::vector<std::string> ErrorLines() const {
        std::vector<std::string> errors;
        for (const std::string& line : output_.lines)
            if (line.find("[er] ") != std::string::npos) errors.push_back(line);
        return errors;
    }
    // A boot loader's reply block as it comes over the line.
    static std::string ReplyFrame(uint8_t function, uint8_t pass, uint32_t address) {
        std::vector<uint8_t> body(10);
        body[0] = 10;
        body[2] = function;
        body[3] = pass;
        for (int i = 0; i < 4; ++i) body[size_t(6 + i)] = uint8_t(address >> (8 * i));
        char trailer[8];
        std::snprintf(trailer, sizeof trailer, "*%04x\r\n", unsigned(CalcCrc16(body.data(), body.size())));
        return "[BOOTLOADB]" + std::string(body.begin(), body.end()) + trailer;
    }

    // Load Data frames sent so far, as (pass, address).
    std::vector<std::pair<int, uint32_t>> LoadFrames() const {
        std::vector<std::pair<int, uint32_t>> loads;
        for (const std::vector<uint8_t>& frame : host_.port.sentFrames_) {
            const std::string text(frame.begin(), frame.end());
            const size_t k = text.rfind("[BOOTLOADB]", 0) == 0      ? 11
                             : text.rfind("[BOOTLOADPIOB]", 0) == 0 ? 14
                                                                    : 0;
            if (k == 0 || frame[k + 2] != ZB_LoadCmd) continue;
            const uint32_t address =
                frame[k + 6] | (frame[k + 7] << 8) | (frame[k + 8] << 16) | (uint32_t(frame[k + 9]) << 24);
            loads.emplace_back(frame[k + 3], address);
        }
        return loads;
    }

    // An I/O-board image to a receiver whose I/O board answers no ping, run until the link is
    // re-opened; the first "[PING]" from then on is lost.
    void ReopenTheLinkLosingItsFirstPing(uint8_t portKind) {
        writer_ = {};
        output_.lines.clear();
        Add(PioImage(2000));
        receiver_.SetFaultScript(NoIoBoardPing());
        Begin(portKind);
        Run(600, [&] { return engine_->CurrentState() == Engine::kWaitLinkReopened; });
        ASSERT_EQ(engine_->CurrentState(), Engine::kWaitLinkReopened);
        SimFaultRule firstPingLost;
        firstPingLost.fault = SimFault::kDrop;
        firstPingLost.times = 1;
        receiver_.SetFaultScript(NoIoBoardPing().OnCommand("PING", firstPingLost));
    }

    FakeClock clock_;
    SimulatedReceiverProtocol receiver_{"1", clock_};
    std::shared_ptr<SimBootLoaderTarget> nav_ = std::make_shared<SimBootLoaderTarget>(clock_);
    std::shared_ptr<SimIoBoard> io_ = std::make_shared<SimIoBoard>(clock_);
    SimUnifileHost host_{receiver_};
    UnifileFileWriter writer_;
    std::vector<UnifileImageSpec> specs_;
    std::unique_ptr<TempFile> file_;
    UnifileImageTable table_;
    bool checked_ = true;
    UnifileTraceSettings settings_;
    RecordingTraceOutput output_;
    UnifileTrace trace_{settings_, output_, [] { return std::tm{}; }};
    std::unique_ptr<Engine> engine_;
};

}  // namespace

TEST_F(UnifileDownloadEngineTest, TwoImagesLandOnTheirBoardsAndOnlyANavigationImageLastResetsTheIoBoard) {
    for (bool navigationLast : {false, true}) {
        SCOPED_TRACE(navigationLast);
        writer_ = {};
        specs_.clear();
        output_.lines.clear();
        nav_ = std::make_shared<SimBootLoaderTarget>(clock_);
        io_ = std::make_shared<SimIoBoard>(clock_);
        SimBootLoaderTarget::Install(receiver_, nav_);
        SimIoBoard::Install(receiver_, io_);
        if (navigationLast) {
            Add(PioImage(3000));
            Add(NavImage(5000));
        } else {
            Add(NavImage(5000));
            Add(PioImage(3000));
        }
        Begin(1);
        Run(600);
        ASSERT_TRUE(Finished()) << ::testing::PrintToString(output_.lines);
        EXPECT_EQ(nav_->Programmed(), UnifileImageBytes(NavImage(5000)));
        EXPECT_EQ(io_->BootLoader().Programmed(), UnifileImageBytes(PioImage(3000)));
        EXPECT_EQ(io_->Resets(), navigationLast ? 1 : 0);
        EXPECT_EQ(engine_->TotalBytes(), 8000);
        EXPECT_TRUE(Said("Performance: "));
        EXPECT_EQ(host_.title, "Finished with All Downline Loads");
        EXPECT_FALSE(host_.loadActive);
        EXPECT_EQ(host_.boxTexts.size(), 2u);
        for (const auto& [box, text] : host_.boxTexts)
            EXPECT_NE(text.find("  finished  "), std::string::npos) << box;
    }
}

// A late timer (a busy machine, or a fast test clock) must not leave the wait for the I/O board's
// reset without a way out.
TEST_F(UnifileDownloadEngineTest, ALateTickPastTheResetWaitStillMovesOnForTheIoBoard) {
    Add(PioImage(2000));
    Begin(1);
    Run(600, [&] { return engine_->CurrentState() == Engine::kWaitReset; });
    ASSERT_EQ(engine_->CurrentState(), Engine::kWaitReset);
    Advance(40000);
    EXPECT_NE(engine_->CurrentState(), Engine::kWaitReset);
    EXPECT_TRUE(Said("sending PIO Reset"));
}

TEST_F(UnifileDownloadEngineTest, WindowOfFourSendsPassesZeroToThreeAtOnce) {
    Add(NavImage(20000));
    nav_->DropReplies(ZB_LoadRep, 1000);
    Begin(1);
    Run(60, [&] { return engine_->CurrentState() == Engine::kWaitLoadData; });
    const auto loads = LoadFrames();
    ASSERT_EQ(loads.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(loads[size_t(i)].first, i);
    // Long blocks: records of 32 bytes gathered up to the 1936-byte threshold.
    EXPECT_EQ(loads[1].second - loads[0].second, 1952u);
}

TEST_F(UnifileDownloadEngineTest, PassNumbersWrapFrom255ToOne) {
    UnifileImageSpec spec = NavImage(257 * 1952 + 10);
    Add(spec);
    Begin(1);
    Run(600);
    ASSERT_TRUE(Finished());
    const std::vector<uint8_t> passes = nav_->Sequences();
    ASSERT_EQ(passes.size(), 258u);
    EXPECT_EQ(passes[0], 0);
    EXPECT_EQ(passes[1], 1);
    EXPECT_EQ(passes[255], 255);
    EXPECT_EQ(passes[256], 1);
    EXPECT_EQ(nav_->Programmed(), UnifileImageBytes(spec));
}

TEST_F(UnifileDownloadEngineTest, ResendThatCannotBeWrittenIsReported) {
    settings_.loadData = true;
    Add(NavImage(20000));
    nav_->DropReplies(ZB_LoadRep, 1000);
    Begin(1);
    Run(60, [&] { return engine_->CurrentState() == Engine::kWaitLoadData; });
    ASSERT_EQ(LoadFrames().size(), 4u);
    ASSERT_FALSE(Said("Could not write to the receiver port"));
    host_.port.ClosePort();
    Run(5, [&] { return Said("Re-Sending idx 0"); });
    ASSERT_TRUE(Said("Re-Sending idx 0"));
    EXPECT_TRUE(Said("Could not write to the receiver port"));
}

TEST_F(UnifileDownloadEngineTest, UnmatchedLoadAnswerOnlyRestartsTheClockAndResendsComeAtFourSeconds) {
    Add(NavImage(20000));
    nav_->DropReplies(ZB_LoadRep, 1000);
    Begin(1);
    Run(60, [&] { return engine_->CurrentState() == Engine::kWaitLoadData; });
    ASSERT_EQ(LoadFrames().size(), 4u);
    Advance(3000);
    // An answer for an address no slot holds: nothing freed, nothing sent, the clock starts again.
    std::vector<uint8_t> body(11);
    body[0] = 11;
    body[2] = ZB_LoadRep;
    body[3] = 1;
    body[4] = 1;
    body[6] = 0x44;  // address 0x44
    char trailer[8];
    std::snprintf(trailer, sizeof trailer, "*%04x\r\n", unsigned(CalcCrc16(body.data(), body.size())));
    host_.port.Deliver("[BOOTLOADB]" + std::string(body.begin(), body.end()) + trailer);
    EXPECT_EQ(LoadFrames().size(), 4u);
    Advance(3000);  // 6 s after the window went out, 3 s after the answer
    EXPECT_EQ(LoadFrames().size(), 4u);
    Advance(1000);
    const auto loads = LoadFrames();
    ASSERT_EQ(loads.size(), 8u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(loads[4 + i], loads[i]);
}

TEST_F(UnifileDownloadEngineTest, WorkingAnswersExtendTheWriteButNotTheErase) {
    struct Case {
        UnifileImageSpec image;
        bool finishes;
    };
    // The I/O board gives no erase answer: its working messages all fall into the write wait.
    for (const Case& c : {Case{PioImage(500), true}, Case{NavImage(500), false}}) {
        SCOPED_TRACE(c.finishes);
        writer_ = {};
        output_.lines.clear();
        nav_->SetProgramming(25, std::chrono::seconds(2));
        io_->BootLoader().SetProgramming(25, std::chrono::seconds(2));
        Add(c.image);
        Begin(4);  // no retries on this port
        Run(600);
        EXPECT_EQ(Finished(), c.finishes) << ::testing::PrintToString(output_.lines);
        EXPECT_EQ(Said("waiting to erase the flash, retries exhausted"), !c.finishes);
    }
}

TEST_F(UnifileDownloadEngineTest, RefusalRetriesOnPortOneAndEndsOnPortFour) {
    for (uint8_t portKind : {uint8_t(1), uint8_t(4)}) {
        SCOPED_TRACE(int(portKind));
        writer_ = {};
        output_.lines.clear();
        Add(NavImage(3000));
        nav_->RefuseNext(ZB_SetupRep, 4);
        Begin(portKind);
        Run(600);
        EXPECT_TRUE(Said(BootLoaderErrorText(4)));
        const bool retried = portKind == 1;
        EXPECT_EQ(Said("Arrived Here to retry the last image, remaining retries: 2"), retried);
        EXPECT_EQ(Finished(), retried);
        EXPECT_EQ(Said("Error : There is no recovery from this error"), !retried);
        if (retried) {
            EXPECT_EQ(nav_->Programmed(), UnifileImageBytes(NavImage(3000)));
        }
    }
}

TEST_F(UnifileDownloadEngineTest, IoBoardImageOverUsbClosesAndReopensThePort) {
    Add(PioImage(2000));
    Begin(7);
    Run(600);
    ASSERT_TRUE(Finished()) << ::testing::PrintToString(output_.lines);
    EXPECT_EQ(host_.events,
              (std::vector<std::string>{"close port", "open port /dev/ttyS9,57600,N,ZEPH,0,0"}));
    EXPECT_TRUE(Said("...Received return PING; the USB Port is Open."));
    EXPECT_EQ(io_->BootLoader().Programmed(), UnifileImageBytes(PioImage(2000)));
    EXPECT_EQ(engine_->TotalBytes(), 2000);
}

TEST_F(UnifileDownloadEngineTest, IoBoardImageOverEthernetNotifiesClosesAndReopens) {
    Add(PioImage(2000));
    Begin(10);
    Run(600);
    ASSERT_TRUE(Finished()) << ::testing::PrintToString(output_.lines);
    // One notice a second until the close at 5 s.
    std::vector<std::string> expected(4, "network [ETHVCOM]ON,0.0.0.0,0\r\n");
    expected.push_back("close network");
    expected.push_back("open network 127.0.0.1,5017,1");
    EXPECT_EQ(host_.events, expected);
    EXPECT_TRUE(Said("...Received return PING; the Ethernet TCP Port is Open."));
    EXPECT_EQ(engine_->TotalBytes(), 2000);
}

TEST_F(UnifileDownloadEngineTest, FinalResetOverUsbCountsNoImageTwice) {
    Add(NavImage(2000));
    Begin(7);
    Run(600);
    ASSERT_TRUE(Finished()) << ::testing::PrintToString(output_.lines);
    EXPECT_EQ(io_->Resets(), 1);
    EXPECT_EQ(engine_->TotalBytes(), 2000);
    EXPECT_TRUE(Said("Total Bytes Downloaded: 2000"));
    EXPECT_EQ(host_.boxTexts.size(), 1u);
    EXPECT_EQ(std::count_if(output_.lines.begin(), output_.lines.end(),
                            [](const std::string& l) {
                                return l.find("Finished loading 2000 bytes.") != std::string::npos;
                            }),
              1);
}

TEST_F(UnifileDownloadEngineTest, NothingCheckedReportsZeroBytesWithADefinedRate) {
    Add(NavImage(2000));
    checked_ = false;
    Begin(1);
    Run(10);
    ASSERT_TRUE(Finished());
    EXPECT_TRUE(Said("Total Bytes Downloaded: 0"));
    EXPECT_TRUE(Said("Performance: 0.00 Bytes Per Second"));
    EXPECT_TRUE(nav_->Functions().empty());
}

TEST_F(UnifileDownloadEngineTest, UnreadableImageStopsWithTheReadersTextAndNoRetry) {
    Add(NavImage(3000));
    // The file changes after the table was read: a data line of the image loses its checksum.
    std::string text = writer_.Text();
    const size_t s3 = text.find("\nS3", text.find("\nS3") + 1);
    ASSERT_NE(s3, std::string::npos);
    const size_t end = text.find('\r', s3);
    text[end - 1] = text[end - 1] == '0' ? '1' : '0';
    Begin(1, text);
    Run(600);
    EXPECT_TRUE(Said("Error : Checksum error"));
    EXPECT_FALSE(Said("Arrived Here to retry"));
    const std::vector<uint8_t> functions = nav_->Functions();
    EXPECT_EQ(std::count(functions.begin(), functions.end(), ZB_ChkCrcCmd), 0);
    EXPECT_FALSE(functions.empty());
    EXPECT_TRUE(nav_->Programmed().empty());
}

TEST_F(UnifileDownloadEngineTest, NewWindowSizeAppliesFromTheNextImage) {
    Add(NavImage(20000));
    Add(NavImage(20000, 0x80000));
    // Each image's first window stays unanswered until its resend, so it can be counted.
    nav_->DropReplies(ZB_LoadRep, 4);
    Begin(1);
    Run(60, [&] { return engine_->CurrentState() == Engine::kWaitLoadData; });
    ASSERT_EQ(LoadFrames().size(), 4u);
    settings_.packetsPerWindow = 2;
    Run(600, [&] { return engine_->CurrentState() == Engine::kInterMissionCom; });
    const size_t firstImageFrames = LoadFrames().size();
    EXPECT_EQ(firstImageFrames, 11u + 4u);  // 20,000 bytes in blocks of 1952, and the resent window
    nav_->DropReplies(ZB_LoadRep, 2);
    Run(600, [&] { return engine_->CurrentState() == Engine::kWaitLoadData; });
    EXPECT_EQ(LoadFrames().size(), firstImageFrames + 2);
    Run(600);
    EXPECT_TRUE(Finished());
    EXPECT_EQ(nav_->Programmed().size(), 40000u);
}

namespace {

SimFaultScript OneFault(const std::string& keyword, SimFault fault, int times = SimFaultRule::kAlways) {
    SimFaultRule rule;
    rule.fault = fault;
    rule.times = times;
    return SimFaultScript().OnCommand(keyword, rule);
}

}  // namespace

// The I/O board is not reset when the receiver refuses "[PIORESET]": the loader waits its time for
// the reset as always and still ends with its report.
TEST_F(UnifileDownloadEngineTest, ARefusedFinalIoBoardResetStillEndsWithTheReport) {
    Add(PioImage(2000));
    Add(NavImage(3000));
    receiver_.SetFaultScript(OneFault("PIORESET", SimFault::kRefuse));
    Begin(1);
    Run(600);
    ASSERT_TRUE(Finished()) << ::testing::PrintToString(output_.lines);
    EXPECT_TRUE(Said("PIO Board Not Loaded, Sending [PIORESET]"));
    EXPECT_TRUE(Said("Timeout expired after waiting 20 seconds for PIORESET to finish"));
    EXPECT_EQ(io_->Resets(), 0);
    EXPECT_EQ(io_->BootLoader().Programmed(), UnifileImageBytes(PioImage(2000)));
    EXPECT_EQ(nav_->Programmed(), UnifileImageBytes(NavImage(3000)));
}

// A block of the I/O board's boot loader lost once on its way is sent again and the image lands.
TEST_F(UnifileDownloadEngineTest, ADroppedIoBootLoaderBlockIsSentAgain) {
    Add(PioImage(2000));
    receiver_.SetFaultScript(OneFault("BOOTLOADPIOB", SimFault::kDrop, 1));
    Begin(1);
    Run(600);
    ASSERT_TRUE(Finished()) << ::testing::PrintToString(output_.lines);
    EXPECT_EQ(io_->BootLoader().Programmed(), UnifileImageBytes(PioImage(2000)));
    // The first block (the boot loader's ping) never arrived, its repeat did.
    std::vector<std::string> blocks;
    for (const std::vector<uint8_t>& frame : host_.port.sentFrames_) {
        const std::string text(frame.begin(), frame.end());
        if (text.rfind("[BOOTLOADPIOB]", 0) == 0) blocks.push_back(text);
    }
    ASSERT_GE(blocks.size(), 2u);
    EXPECT_EQ(blocks[1], blocks[0]);
    ASSERT_FALSE(io_->BootLoader().Functions().empty());
    EXPECT_EQ(io_->BootLoader().Functions().front(), ZB_PingCmd);
}

// An I/O-board image on a port of the navigation board runs at the download's rate: a receiver
// found at a lower rate is told to move its port first, and the download goes on at the new rate.
TEST_F(UnifileDownloadEngineTest, AnIoBoardImageOnANavigationPortMovesTheReceiversPortFirst) {
    Add(PioImage(2000));
    receiver_.SetPortSpeed("1", 57600);
    receiver_.SetFaultScript(OneFault("PING", SimFault::kDrop, 7));
    Begin(3);
    Run(600);
    ASSERT_TRUE(Finished()) << ::testing::PrintToString(output_.lines);
    EXPECT_TRUE(Said("Set receiver baud rate to 115200"));
    EXPECT_EQ(receiver_.PortSpeed("1"), 115200);
    EXPECT_EQ(host_.port.baud_, 115200);
    EXPECT_EQ(io_->BootLoader().Programmed(), UnifileImageBytes(PioImage(2000)));
}

// The receiver is found at a lower rate than the download's, so an I/O-board image on a port of the
// navigation board first moves the receiver's port with "[PORT]"; the line hangs up on it, no ping
// is answered at the new rate, and on port 3 there is no retry.
TEST_F(UnifileDownloadEngineTest, ALineThatHangsUpOnThePortCommandEndsTheDownload) {
    Add(PioImage(2000));
    // Unanswered pings move the rate search down from 115200 until the receiver answers.
    SimFaultScript faults = OneFault("PING", SimFault::kDrop, 7);
    SimFaultRule hangUp;
    hangUp.fault = SimFault::kHangUp;
    faults.OnCommand("PORT", hangUp);
    receiver_.SetFaultScript(faults);
    Begin(3);
    Run(600);
    EXPECT_TRUE(Said("Set receiver baud rate to 115200")) << ::testing::PrintToString(output_.lines);
    EXPECT_TRUE(Said("Can't ping after change baudrate")) << ::testing::PrintToString(output_.lines);
    EXPECT_TRUE(Said("Error : There is no recovery from this error"));
    EXPECT_FALSE(Finished());
    EXPECT_TRUE(io_->BootLoader().Programmed().empty());
    EXPECT_FALSE(host_.port.portOpen_);
}

// Every block of an image is answered before the CRC check goes out, so a clean download of two
// images through the default window of four writes no error line, whatever the trace shows.
TEST_F(UnifileDownloadEngineTest, ACleanDownloadOfTwoImagesWritesNoErrorLine) {
    for (bool traceAll : {false, true}) {
        SCOPED_TRACE(traceAll);
        writer_ = {};
        output_.lines.clear();
        settings_.entryExit = settings_.stateMachine = settings_.loadData = traceAll;
        nav_ = std::make_shared<SimBootLoaderTarget>(clock_);
        io_ = std::make_shared<SimIoBoard>(clock_);
        SimBootLoaderTarget::Install(receiver_, nav_);
        SimIoBoard::Install(receiver_, io_);
        Add(NavImage(5000));
        Add(PioImage(3000));
        Begin(1);
        Run(600);
        ASSERT_TRUE(Finished()) << ::testing::PrintToString(output_.lines);
        EXPECT_EQ(ErrorLines(), std::vector<std::string>{});
        EXPECT_EQ(nav_->Programmed(), UnifileImageBytes(NavImage(5000)));
        EXPECT_EQ(io_->BootLoader().Programmed(), UnifileImageBytes(PioImage(3000)));
        EXPECT_EQ(Said("[sm] "), traceAll);
        // Nor does the State Machine trace show a reply that came in the wrong state.
        EXPECT_FALSE(Said("Decode BOOTLOADB expecting")) << ::testing::PrintToString(output_.lines);
    }
}

// With its trace options on, the download names its states, events, ticks and blocks.
TEST_F(UnifileDownloadEngineTest, TheTraceOptionsShowStatesEventsTicksAndBlocksByName) {
    settings_.entryExit = settings_.stateMachine = settings_.loadData = true;
    Add(NavImage(5000));
    Add(PioImage(3000));
    Begin(1);
    Run(600);
    ASSERT_TRUE(Finished()) << ::testing::PrintToString(output_.lines);
    for (const char* line : {
             "[nt] OnBtnStarting",
             "[nt] Add Standard Message Listeners",
             "[sm] Setting Image Count to 0",
             "[sm] Setting Image Count to 1",
             "[sm] Setting Image Count to 2",
             "[sm] state change: move to: NormalPing       ",
             "[sm] run fsm -- state: NormalPing, action: ZephEventAuto",
             "[sm] state change: move to: WaitChkCrc       ",
             "[sm] run fsm -- state: WaitPingBootloadB, action: ZephGotBootLoadA",
             "[sm] run fsm -- state: WaitLoadData, action: ZephGotSetupReply",
             "[sm] run fsm -- state: WaitLoadData, action: ZephLoadDataReply",
             "[sm] run fsm -- state: WaitChkCrc, action: ZephGotEOF",
             "[sm] run fsm -- state: WaitErase, action: ZephCheckCrcReply",
             "[sm] RunStateMachine resetting m_tlpStateStartTime",
             "[sm] OnTimer InterMissionCOM  ",
             "[sm] TimePassed == 1",
             "[sm] InitializeStateMachine 2 images found in the file",
             "[sm] InitializeStateMachine found seek offset 0x",
             "[sm] InitializeStateMachine setting m_nTarget to ZEPH, from VERIDON NAV",
             "[sm] InitializeStateMachine assigning m_nTarget to PIO from VERIDON PIO APP",
             "[sm] InitializeStateMachine m_nlpPortType to PPT_COM, from GNSS port 1",
             "[sm] InitializeStateMachine m_nlpPortType = PPT_COM_FIXEDBAUD, from ~PIO port 1",
             "[sm] InitializeStateMachine m_nMinAddr (0x10000) != ST_Bootblock1, m_ePingSwType = "
             "ST_Bootblock1",
             "[sm] GetSoftwareType for 0x10000 = nav program",
             "[sm] InitializeStateMachine m_nTarget is not RED5, not changing baud rate, going to "
             "ZephWaitPingBootloadA",
             "[sm] -->> [BOOTLOADB] address 10000 func 5 pass 0 count 4 index 0 - Setup Command",
             "[ld] -->> [BOOTLOADB] address 10000 func 7 pass 0 count 1952 index 0 - Load Data Command",
             "[ld] <<-- [BOOTLOADB] len 11 func 8 pass 1 count 001 address 00010000 - Load Data Rsp - "
             "WaitLoadData    ",
             "[sm] <<-- [BOOTLOADPIOB] len 10 func 16 pass 1 count 000 address 00000000 - Write Flash Rsp - "
             "WaitWrite       ",
             "[sm] Sending [BOOTLOADPIOB] m_nTarget == PIO",
             "[sm] SendPingPort, sending [PING]",
             "[sm] SendPioPingPort(), sending [PIOPING]",
             "[sm] InitializeStateMachine not sending PIO Reset - going to ZephStateNone",
             "[nt] Remove Standard Message Listeners",
         }) {
        EXPECT_TRUE(Said(line)) << line;
    }
    // States are named, never numbered.
    EXPECT_FALSE(Said("state change: 1")) << ::testing::PrintToString(output_.lines);
}

TEST(UnifileStateNamesTest, UnknownStatesAndEventsHaveTheirOwnNames) {
    EXPECT_STREQ(UnifileStateNamesOf(UnifileDownloadEngine::kRetryResetWait).reply, " - UNKNOWN         ");
    EXPECT_STREQ(UnifileStateNamesOf(UnifileDownloadEngine::kRetryPioResetWait).run, "ZephRetryPIOResetWait");
    for (int state : {-1, 26}) {
        EXPECT_STREQ(UnifileStateNamesOf(state).change, "move to: UNKNOWN          ");
        EXPECT_STREQ(UnifileStateNamesOf(state).tick, "OnTimer UNKNOWN          ");
    }
    EXPECT_STREQ(UnifileEventName(UnifileDownloadEngine::kGotEof), "ZephGotEOF");
    EXPECT_STREQ(UnifileEventName(UnifileDownloadEngine::kGotPioPing), "Unknown");
    EXPECT_STREQ(UnifileEventName(14), "Unknown");
    EXPECT_STREQ(BootLoadSendName(ZB_ResetRep), "Resst Response");
    EXPECT_STREQ(BootLoadReceiveName(ZB_Working), "...Working");
    EXPECT_STREQ(BootLoadSendName(0), "Dunno");
    EXPECT_STREQ(BootLoadReceiveName(20), "Received Dunno");
}

// The answer for the image's first block is lost while the last ones are answered: the block is
// sent again when the wait times out, and only then is the CRC checked.
TEST_F(UnifileDownloadEngineTest, ALostBlockReplyAtTheImagesEndIsResentBeforeTheCrcCheck) {
    settings_.loadData = true;
    Add(NavImage(5000));  // three blocks, all in the first window
    nav_->DropReplies(ZB_LoadRep, 1);
    Begin(1);
    Run(600);
    ASSERT_TRUE(Finished()) << ::testing::PrintToString(output_.lines);
    EXPECT_TRUE(Said("[ld] Re-Sending idx 0 address 0x10000"));
    EXPECT_EQ(ErrorLines(), std::vector<std::string>{});
    const std::vector<uint8_t> functions = nav_->Functions();
    EXPECT_EQ(std::count(functions.begin(), functions.end(), ZB_LoadCmd), 4);
    const auto lastLoad = std::find(functions.rbegin(), functions.rend(), ZB_LoadCmd);
    const auto firstCrc = std::find(functions.begin(), functions.end(), ZB_ChkCrcCmd);
    EXPECT_LT(functions.rend() - lastLoad - 1, firstCrc - functions.begin());
    EXPECT_EQ(nav_->Programmed(), UnifileImageBytes(NavImage(5000)));
}

struct UnexpectedReplyCase {
    uint8_t withheld;  // the reply the boot loader keeps back, so the download waits for it
    int state;
    uint8_t delivered;
    const char* line;
};

class UnifileUnexpectedReplyTest : public UnifileDownloadEngineTest,
                                   public ::testing::WithParamInterface<UnexpectedReplyCase> {};

// A reply that does not fit its state is traced with that state's own text, an error in some
// states and a State Machine line in others, and changes nothing.
TEST_P(UnifileUnexpectedReplyTest, IsTracedWithItsStatesTextAndChangesNothing) {
    const UnexpectedReplyCase& c = GetParam();
    settings_.stateMachine = true;
    nav_->DropReplies(c.withheld, 1000);
    Add(NavImage(20000));
    Begin(1);
    Run(60, [&] { return engine_->CurrentState() == c.state; });
    ASSERT_EQ(engine_->CurrentState(), c.state);
    host_.port.Deliver(ReplyFrame(c.delivered, 1, 0));
    EXPECT_TRUE(Said(c.line)) << ::testing::PrintToString(output_.lines);
    EXPECT_EQ(engine_->CurrentState(), c.state);
}

INSTANTIATE_TEST_SUITE_P(
    States, UnifileUnexpectedReplyTest,
    ::testing::Values(
        UnexpectedReplyCase{ZB_SetupRep, Engine::kWaitSetup, ZB_LoadRep,
                            "[sm] Decode BOOTLOADB expecting Setup Reply 6, got 8 :"},
        UnexpectedReplyCase{ZB_LoadRep, Engine::kWaitLoadData, ZB_ChkCrcRep,
                            "[er] Decode BOOTLOADB expecting Load Reply 8, got 10 :"},
        UnexpectedReplyCase{ZB_ChkCrcRep, Engine::kWaitChkCrc, ZB_LoadRep,
                            "[sm] Decode BOOTLOADB expecting Check CRC Reply 10, got 8 :"},
        UnexpectedReplyCase{ZB_EraseRep, Engine::kWaitErase, ZB_WriteFRep,
                            "[er] Decode BOOTLOADB expecting Erase Reply, got Write Reply"},
        UnexpectedReplyCase{ZB_EraseRep, Engine::kWaitErase, ZB_SetupRep,
                            "[er] Decode BOOTLOADB expecting Program Erase Flash Reply 14, got 6 :"}));

// After an I/O-board image the receiver restarts and the link is opened again; it is pinged with
// "[PING]" there whichever board the image was for, so a receiver whose I/O board does not answer
// "[PIOPING]" yet is still found.
TEST_F(UnifileDownloadEngineTest, TheReopenedLinkIsPingedWithTheReceiversPing) {
    for (uint8_t portKind : {uint8_t(7), uint8_t(10)}) {
        SCOPED_TRACE(int(portKind));
        writer_ = {};
        output_.lines.clear();
        host_.port.sentFrames_.clear();
        Add(PioImage(2000));
        receiver_.SetFaultScript(NoIoBoardPing());
        Begin(portKind);
        Run(1200);
        ASSERT_TRUE(Finished()) << ::testing::PrintToString(output_.lines);
        EXPECT_TRUE(Said(portKind == 7 ? "...Received return PING; the USB Port is Open."
                                       : "...Received return PING; the Ethernet TCP Port is Open."));
        EXPECT_EQ(engine_->TotalBytes(), 2000);
        EXPECT_FALSE(Said("attempting retry"));
    }
}

// A tick that comes late, past the fifth second of the close wait, still closes the network link
// before it is opened again.
TEST_F(UnifileDownloadEngineTest, ALateTickStillClosesTheNetworkLink) {
    Add(PioImage(2000));
    Begin(10);
    Run(600, [&] { return engine_->CurrentState() == Engine::kWaitLinkClosed; });
    ASSERT_EQ(engine_->CurrentState(), Engine::kWaitLinkClosed);
    Advance(7000);
    EXPECT_EQ(host_.events, std::vector<std::string>{"close network"});
    Run(600);
    ASSERT_TRUE(Finished()) << ::testing::PrintToString(output_.lines);
    EXPECT_EQ(host_.events, (std::vector<std::string>{"close network", "open network 127.0.0.1,5017,1"}));
}

// After an I/O-board image the first ping on the re-opened link goes unanswered: the pings of the
// wait that follows are the receiver's own "[PING]" too (the I/O board's "[PIOPING]" is never
// answered here), so the receiver is found without a retry of the image.
TEST_F(UnifileDownloadEngineTest, ThePingsWhileWaitingOnTheReopenedLinkAreTheReceiversPing) {
    for (uint8_t portKind : {uint8_t(7), uint8_t(10)}) {
        SCOPED_TRACE(int(portKind));
        ReopenTheLinkLosingItsFirstPing(portKind);
        if (HasFatalFailure()) return;
        Run(1200);
        ASSERT_TRUE(Finished()) << ::testing::PrintToString(output_.lines);
        EXPECT_FALSE(Said("attempting retry")) << ::testing::PrintToString(output_.lines);
        EXPECT_EQ(engine_->TotalBytes(), 2000);
    }
}

// The waits on the re-opened link show the texts of their own link: USB's, or the network's.
TEST_F(UnifileDownloadEngineTest, TheWaitsOnTheReopenedLinkNameTheirLink) {
    struct Case {
        uint8_t portKind;
        const char* reopenText;
        const char* otherReopenText;
        const char* pingStatus;
    };
    const Case cases[] = {
        {7, "Waiting for the USB Port to Re-Open, Please Stand By...",
         "Waiting for the Ethernet Port to Re-Open, Please Stand By...",
         "Waiting 12 seconds (of 90) for the USB Port to reply to PING; sending another"},
        {10, "Waiting for the Ethernet Port to Re-Open, Please Stand By...",
         "Waiting for the USB Port to Re-Open, Please Stand By...",
         "Waiting 12 seconds (of 90) for the Ethernet Port to reply to PING; sending another"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.portKind));
        ReopenTheLinkLosingItsFirstPing(c.portKind);
        if (HasFatalFailure()) return;
        Run(600, [&] { return engine_->CurrentState() == Engine::kWaitLinkPing; });
        ASSERT_EQ(engine_->CurrentState(), Engine::kWaitLinkPing);
        // The tick alone: the answer to its ping would move on at once.
        clock_.Advance(std::chrono::seconds(1));
        engine_->OnTimer();
        EXPECT_EQ(host_.port.status_, c.pingStatus);
        EXPECT_TRUE(Said(c.reopenText)) << ::testing::PrintToString(output_.lines);
        EXPECT_FALSE(Said(c.otherReopenText));
        Run(1200);
        ASSERT_TRUE(Finished()) << ::testing::PrintToString(output_.lines);
    }
}

// The link's close and re-open show in the Entry/Exit trace, the network's with the settings it is
// opened with.
TEST_F(UnifileDownloadEngineTest, TheLinksCloseAndReopenAreInTheEntryExitTrace) {
    struct Case {
        uint8_t portKind;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {7, {"[nt] Disconnect from the USB Com Port"}},
        {10,
         {"[nt] Disconnect from the Ethernet Port", "[nt] Connect to the Ethernet Port() 127.0.0.1,5017,1"}},
    };
    settings_.entryExit = true;
    host_.ethernetSettings = "127.0.0.1,5017,1";
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.portKind));
        writer_ = {};
        output_.lines.clear();
        Add(PioImage(2000));
        Begin(c.portKind);
        Run(600);
        ASSERT_TRUE(Finished()) << ::testing::PrintToString(output_.lines);
        std::vector<std::string> traced;
        for (const std::string& line : output_.lines)
            if (line.find("[nt] Disconnect") != std::string::npos ||
                line.find("[nt] Connect") != std::string::npos)
                traced.push_back(line.substr(line.find("[nt] "), line.find('\r') - line.find("[nt] ")));
        EXPECT_EQ(traced, c.lines);
    }
}

// The bar is full once an image's data is done, also for an image whose blocks all fit the first
// window.
TEST_F(UnifileDownloadEngineTest, TheProgressBarIsFullOnceAnImagesDataIsDone) {
    for (size_t bytes : {size_t(3000), size_t(20000)}) {
        SCOPED_TRACE(bytes);
        writer_ = {};
        output_.lines.clear();
        host_.port.progressShown_.clear();
        Add(NavImage(bytes));
        Begin(1);
        Run(600);
        ASSERT_TRUE(Finished()) << ::testing::PrintToString(output_.lines);
        const std::vector<int>& shown = host_.port.progressShown_;
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back(), 100);
        EXPECT_EQ(*std::max_element(shown.begin(), shown.end()), 100);
    }
}

// A receiver whose hand-over answer starts with blanks or tabs is handed over at once.
TEST_F(UnifileDownloadEngineTest, AHandOverAnswerLedByBlanksOrTabsIsTaken) {
    for (const char* lead : {" ", "\t", " \t "}) {
        SCOPED_TRACE(::testing::PrintToString(std::string(lead)));
        writer_ = {};
        output_.lines.clear();
        nav_ = std::make_shared<SimBootLoaderTarget>(clock_);
        SimBootLoaderTarget::Install(receiver_, nav_);
        SetBootLoaderPingLead(receiver_, lead);
        Add(NavImage(3000));
        Begin(1);
        Run(600);
        ASSERT_TRUE(Finished()) << ::testing::PrintToString(output_.lines);
        EXPECT_TRUE(Said("Received BOOTLOADA PING NAV_PROG"));
        EXPECT_EQ(ErrorLines(), std::vector<std::string>{});
        EXPECT_EQ(nav_->Programmed(), UnifileImageBytes(NavImage(3000)));
    }
}

TEST(UnifileBlockNotBuiltTest, SaysWhyABlockCannotBeBuilt) {
    struct Case {
        uint32_t count;
        bool hasData;
        const char* text;
    };
    const std::vector<uint8_t> data(4096, 0x5A);
    for (const Case& c :
         {Case{2049, true, "Data Transfer Count Too Large at : 2049 bytes, skipping transmit..."},
          Case{4096, false, "Data Transfer Count Too Large at : 4096 bytes, skipping transmit..."},
          Case{5, false, "SendBOOTLOADB detected a NULL data pointer, skipping transmit..."}}) {
        SCOPED_TRACE(c.count);
        BootLoadBlock block;
        block.function = ZB_LoadCmd;
        block.count = c.count;
        block.dataSize = c.count;
        block.data = c.hasData ? data.data() : nullptr;
        std::vector<uint8_t> body;
        std::string error;
        ASSERT_FALSE(block.BuildBody(false, &body, &error));
        EXPECT_EQ(UnifileBlockNotBuiltText(block), c.text);
    }
}
