#include "loaders/UnifileDownloadEngine.h"

#include "loaders/BootLoadFunction.h"
#include "loaders/BootLoadFunctionNames.h"
#include "loaders/LoaderSerialConfig.h"
#include "loaders/UnifileBlockNotBuilt.h"
#include "loaders/UnifileStateNames.h"
#include "message/TextHelpers.h"

namespace {

// Long blocks over a serial or USB link; over the network they stay at the protocol's long size.
constexpr int kLongSerialBlockThreshold = 1936;
const std::vector<std::string> kReplyKeywords{"[BOOTLOADA]", "[VERSION]",      "[PING]",
                                              "[PIOPING]",   "[BOOTLOADPIOB]", "[BOOTLOADB]"};

int NextAutoBaud(int rate) {
    switch (rate) {
        case 115200:
            return 57600;
        case 57600:
            return 38400;
        case 38400:
            return 19200;
        case 19200:
            return 9600;
        case 9600:
            return 4800;
        case 4800:
            return 115200;
        default:
            return 0;
    }
}

}  // namespace

UnifileDownloadEngine::UnifileDownloadEngine(UnifileDownloadSetup setup, const UnifileImageTable& table,
                                             std::vector<UnifileCheckBox> boxes,
                                             const UnifileTraceSettings& settings, UnifileTrace& trace,
                                             UnifileDownloadHost& host, const Clock& clock)
    : setup_(std::move(setup)),
      table_(table),
      boxes_(std::move(boxes)),
      settings_(settings),
      trace_(trace),
      host_(host),
      clock_(clock),
      states_(*this, StateRows(), clock, kStateNone, &UnifileDownloadEngine::NoteWait),
      protocol_(host, *this),
      linkReopen_(host, trace, kReplyKeywords),
      workingBaud_(setup_.baud),
      requestedBaud_(setup_.baud) {
    if (setup_.portKind == 7) link_ = kUsb;
    if (setup_.portKind == 8) link_ = kBluetooth;
    if (setup_.portKind == 9) link_ = kEthernetUdp;
    if (setup_.portKind == 10) link_ = kEthernetTcp;
    parseStartMs_ = clock_.NowMs();
}

// ---- clock, states and timer ----

void UnifileDownloadEngine::ChangeState(int state) {
    if (state == CurrentState()) return;
    trace_.StateMachine(FormatString("state change: %s", UnifileStateNamesOf(state).change));
    states_.Move(state);
}

void UnifileDownloadEngine::AfterPortSettles(std::function<void()> then) {
    settled_ = std::move(then);
    settleUntilMs_ = clock_.NowMs() + kPortSettleMs;
    host_.SetTimer(kPortSettleMs);
}

bool UnifileDownloadEngine::Settling() {
    if (settleUntilMs_ < 0) return false;
    if (clock_.NowMs() < settleUntilMs_) return true;
    settleUntilMs_ = -1;
    std::function<void()> then = std::move(settled_);
    settled_ = nullptr;
    then();
    return true;
}

void UnifileDownloadEngine::GoTo(int state, Event event) {
    settleUntilMs_ = -1;
    settled_ = nullptr;
    ChangeState(state);
    host_.SetTimer(0);
    RunStateMachine(event);
    FireUpTimer();
}

void UnifileDownloadEngine::FireUpTimer() {
    // An entry action that waits for the port to settle keeps the wait's timer.
    if (settleUntilMs_ >= 0) return;
    host_.SetTimer(0);
    const int state = CurrentState();
    if (state == kStateNone) return;
    const int periodMs = state <= kPingAfterChangeBaud ? 500 : state == kWaitPingBootloadB ? 200 : 1000;
    if (state <= kPingAfterChangeBaud)
        trace_.StateMachine(FormatString("FireUpStateMachineTimer() : Start Timer: %u", unsigned(periodMs)));
    else if (state == kWaitPingBootloadB)
        trace_.StateMachine(FormatString("FireUpStateMachineTimer() ZephWaitPingBootloadB: Start Timer: %u",
                                         unsigned(periodMs)));
    host_.SetTimer(periodMs);
}

// The entry action of the current state, with a fresh state clock.
void UnifileDownloadEngine::RunStateMachine(Event event) {
    trace_.StateMachine("RunStateMachine resetting m_tlpStateStartTime");
    trace_.StateMachine(FormatString("run fsm -- state: %s, action: %s",
                                     UnifileStateNamesOf(CurrentState()).run, UnifileEventName(event)));
    states_.Enter(CurrentState());
}

void UnifileDownloadEngine::EnterNormalPing() {
    trace_.StateMachine("RunStateMachine ZephNormalPing calling SendPingPort");
    if (resetBaud_ != 0 && resetBaud_ != workingBaud_) {
        trace_.User(FormatString("Change to reset baud rate %d. Waiting for reset...", resetBaud_));
        SetBaudRate(resetBaud_);
    }
    autobaudRate_ = autobaudStart_ = workingBaud_;
    Ping();
}

void UnifileDownloadEngine::EnterNormalPing2() {
    trace_.StateMachine("RunStateMachine ZephNormalPing2 calling SendPingPort");
    Ping();
}

void UnifileDownloadEngine::EnterInterMissionCom() {
    trace_.StateMachine("RunStateMachine ZephInterMissionCOM doing nothing");
}

void UnifileDownloadEngine::EnterPingAfterChangeBaud() {
    trace_.StateMachine("RunStateMachine ZephNormalPingAfterChangeBaud calling SendPingPort");
    SendPingPort();
}

void UnifileDownloadEngine::EnterInitStateMachine() {
    trace_.StateMachine("RunStateMachine ZephInitStateMachine calling InitializeStateMachine");
    InitializeStateMachine();
}

void UnifileDownloadEngine::EnterWaitPingBootloadB() {
    trace_.StateMachine("Run State Machine - ZephWaitPingBootloadB: SendZephPing");
    SendZephPing();
}

void UnifileDownloadEngine::EnterWaitPingBaud() {
    trace_.StateMachine("Run State Machine - ZephWaitPingBaud: SendZephPing");
    SendZephPing();
}

void UnifileDownloadEngine::EnterWaitBaud() {
    trace_.StateMachine(
        FormatString("Run State Machine - ZephWaitBaud: negotiate baud rate change to %d", requestedBaud_));
    protocol_.SendBaud(uint32_t(requestedBaud_));
    trace_.User("Sent Baud Rate Request");
}

void UnifileDownloadEngine::EnterWaitSetup() {
    trace_.StateMachine(FormatString("Run State Machine - ZephWaitSetup: Send setup for min 0x%X max 0x%X",
                                     unsigned(minAddress_), unsigned(maxAddress_)));
    protocol_.SendSetup(minAddress_, maxAddress_);
    trace_.User("Sent Setup Request");
}

void UnifileDownloadEngine::EnterWaitLoadData() {
    trace_.StateMachine("Run State Machine - ZephWaitLoadData: SendZephDownload");
    SendZephDownload();
}

void UnifileDownloadEngine::EnterWaitChkCrc() {
    trace_.StateMachine("Run State Machine - ZephWaitChkCrc: Send BOOTLOADB ZB_ChkCrcCmd");
    protocol_.SendCheckCrc();
    trace_.User("Sent Check CRC request");
}

void UnifileDownloadEngine::EnterWaitErase() {
    trace_.StateMachine("Run State Machine - ZephWaitErase: Send BOOTLOADB ZB_ProgCmd");
    protocol_.SendProgramFlash();
    trace_.User("Sent Program Flash Request");
    host_.SetStatus("Erasing Flash...");
    if (target_ == kPio) {
        trace_.StateMachine(
            "Run State Machine - ZephWaitErase: m_nTarget == PIO - going to ZephWaitWrite; the PIO doesn't "
            "reply with Erase response");
        states_.Move(kWaitWrite);
    }
}

void UnifileDownloadEngine::EnterWaitWrite() {
    trace_.StateMachine("Run State Machine - ZephWaitWrite: Writing to Flash");
    trace_.User("Writing to Flash");
    host_.SetStatus("Writing to Flash...");
}

void UnifileDownloadEngine::EnterWaitReset() {
    if (target_ == kPio) return;
    trace_.StateMachine("Run State Machine - ZephWaitReset not PIO, Send BOOTLOADB ZB_ResetCmd");
    protocol_.SendReset();
    trace_.User("Sent Reset Request");
}

void UnifileDownloadEngine::EnterWaitPioReset() {
    trace_.StateMachine("Run State Machine - ZephWaitPIOReset: sending BOOTLOADB Reset command");
    protocol_.SendReset();
    trace_.User("Sent Reset Request");
}

void UnifileDownloadEngine::EnterLinkClosed() { linkReopen_.StartClose(link_ == kUsb); }

void UnifileDownloadEngine::EnterWaitPingBootloadA() {
    if (!longBuffer_) {
        reader_.SetBlockThreshold(BootLoadProtocol::kShortBlockThreshold);
        trace_.StateMachine(FormatString("RunStateMachine ZephWaitPingBootloadA Using buffer size of %u",
                                         unsigned(BootLoadProtocol::kShortBlockThreshold)));
    } else if (IsEthernet()) {
        reader_.SetBlockThreshold(BootLoadProtocol::kLongBlockThreshold);
        trace_.StateMachine(
            FormatString("RunStateMachine ZephWaitPingBootloadA Using Ethernet, buffer size is %u",
                         unsigned(BootLoadProtocol::kLongBlockThreshold)));
    } else {
        reader_.SetBlockThreshold(kLongSerialBlockThreshold);
        trace_.StateMachine(
            FormatString("RunStateMachine ZephWaitPingBootloadA Not using Ethernet, buffer size is %u",
                         unsigned(kLongSerialBlockThreshold)));
    }
    if (target_ == kPio) {
        trace_.StateMachine(
            "RunStateMachine ZephWaitPingBootloadA Target is PIO going to ZephWaitPingBootloadB");
        ChangeState(kWaitPingBootloadB);
    } else {
        trace_.StateMachine(
            "RunStateMachine ZephWaitPingBootloadA Target is not PIO Send BOOTLOADA PING Boot [1 2 NAV]");
        SendBootLoadAPing();
    }
}

void UnifileDownloadEngine::EnterWaitVersion() {
    trace_.StateMachine(
        "RunStateMachine ZephWaitVersion Sending G5 level Version command to detect Boot Loader 1 or 2");
    if (GetSoftwareType(minAddress_) == kPingBootBlockOne) {
        host_.SendCommand("[VERSION]BOOT2\r\n");
        trace_.User("Send G5 VERSION BOOT2");
    } else {
        host_.SendCommand("[VERSION]BOOT1\r\n");
        trace_.User("Send G5 VERSION BOOT1");
    }
}

void UnifileDownloadEngine::EnterLinkReopened() {
    const bool usb = link_ == kUsb;
    trace_.StateMachine(usb ? "Run State Machine - ZephWaitUSBPortOpen, Port is USB; re-connecting"
                            : "Run State Machine - ZephWaitUSBPortOpen, Port is Ethernet; re-connecting");
    const std::string usbConfig = LoaderSerialConfig(setup_.portName, kHandOverBaud, setup_.parityLetter);
    if (linkReopen_.Reopen(usb, usbConfig)) return;
    trace_.StateMachine(
        usb ? "Run State Machine - ZephWaitUSBPortOpen, Port is USB; re-connect failed going to "
              "ZephInitStateMachine"
            : "Run State Machine - ZephWaitUSBPortOpen, Port is Ethernet; re-connect failed "
              "going to ZephInitStateMachine");
    GoTo(kInitStateMachine);
}

void UnifileDownloadEngine::EnterFinalPioReset() {
    finalResetSent_ = true;
    trace_.StateMachine("Run State Machine - ZephSendFinalPioReset: sending final [PIORESET] command");
    host_.SendCommand("[PIORESET]\r\n");
    trace_.User("PIO Board Not Loaded, Sending [PIORESET]");
    if (link_ == kUsb) {
        trace_.StateMachine(
            "Run State Machine - ZephSendFinalPioReset: m_nlpPortType == PPT_USB goto "
            "ZephWaitUSBPortClose");
        GoTo(kWaitLinkClosed, kWriteReply);
    } else if (IsEthernet()) {
        trace_.StateMachine(
            "Run State Machine - ZephSendFinalPioReset: m_nlpPortType == Ethernet goto "
            "ZephWaitUSBPortClose");
        GoTo(kWaitLinkClosed, kWriteReply);
    }
}

void UnifileDownloadEngine::EnterRetryThisImage() {
    trace_.StateMachine(
        "Run State Machine - ZephRetryThisImage : sending [RESET]- going to ZephRetryResetWait");
    trace_.User(FormatString("Arrived Here to retry the last image, remaining retries: %d", retriesLeft_));
    host_.SetStatus(FormatString("Retrying Image #%d.", imageCount_ + 1));
    host_.SendCommand("[RESET]\r\n");
    trace_.User("During Error Retry -- Sending [RESET]");
    states_.Clock().Restart();
    ChangeState(kRetryResetWait);
}

// ---- ticks ----

void UnifileDownloadEngine::OnTimer() {
    if (Settling()) return;
    const int t = states_.Clock().ElapsedSeconds();
    trace_.StateMachine(UnifileStateNamesOf(CurrentState()).tick);
    trace_.StateMachine(FormatString("TimePassed == %d", t));
    states_.Tick(t);
}

void UnifileDownloadEngine::NoteWait(const UnifileStateWait& stateWait, LoaderWaitTurn turn, int t) {
    const UnifileWait& wait =
        link_ != kUsb && stateWait.network.limit > 0 ? stateWait.network : stateWait.usb;
    if (turn == LoaderWaitTurn::kResend) {
        ShowUnifileWaiting(trace_, host_, t, wait);
        return;
    }
    for (const char* text : wait.timeoutTexts)
        if (text != nullptr) trace_.User(FormatString(text, unsigned(t)));
    if (wait.timeoutTrace != nullptr) trace_.StateMachine(wait.timeoutTrace);
}

void UnifileDownloadEngine::SearchRateAgain() { GoTo(kNormalPing); }

void UnifileDownloadEngine::NextImage() { GoTo(kInitStateMachine); }

void UnifileDownloadEngine::UseShortBlocks() {
    longBuffer_ = false;
    reader_.SetBlockThreshold(BootLoadProtocol::kShortBlockThreshold);
    ChangeState(kWaitPingBootloadA);
}

void UnifileDownloadEngine::BootPingAfterNav() {
    if (link_ == kCom && workingBaud_ != kHandOverBaud) {
        trace_.User(FormatString("Switching baud rate from %d to %d", workingBaud_, kHandOverBaud));
        SetBaudRate(kHandOverBaud);
        states_.Clock().Restart();
    } else {
        trace_.User("Sending PING Boot");
        states_.Clock().Restart();
        ChangeState(kWaitPingBootloadB);
    }
}

void UnifileDownloadEngine::AfterFinalReset() {
    // The final reset belongs to no image: nothing is counted or marked finished again.
    retriesLeft_ = kImageRetries;
    GoToIntermission();
}

void UnifileDownloadEngine::ResetIoBoardOnRetry() {
    host_.SendCommand("[PIORESET]\r\n");
    trace_.User("Completing Retry -- Sending [PIORESET]");
    if (link_ == kUsb) {
        trace_.StateMachine(
            "Run State Machine - ZephRetryResetWait: m_nlpPortType == PPT_USB goto ZephWaitUSBPortClose");
        GoTo(kWaitLinkClosed, kWriteReply);
    } else if (IsEthernet()) {
        trace_.StateMachine(
            "Run State Machine - ZephRetryResetWait: m_nlpPortType == Ethernet goto ZephWaitUSBPortClose");
        GoTo(kWaitLinkClosed, kWriteReply);
    } else {
        trace_.StateMachine("Going to ZephRetryPIOResetWait");
        states_.Clock().Restart();
        GoTo(kRetryPioResetWait);
    }
}

void UnifileDownloadEngine::PingReopenedLink() {
    // The receiver answers on the re-opened link whichever board the image was for.
    SendPingPort();
    // The ping wait runs on the clock that started with the re-open.
    ChangeState(kWaitLinkPing);
}

void UnifileDownloadEngine::StateNoneTick(int) { host_.SetTimer(0); }

void UnifileDownloadEngine::LinkClosedTick(int t) {
    if (!linkReopen_.CloseTick(link_ == kUsb, t)) return;
    trace_.StateMachine("Going to ZephWaitUSBPortOpen");
    GoTo(kWaitLinkReopened);
}

void UnifileDownloadEngine::LoadDataTick(int t) {
    if (t < 4) {
        if (t <= 1)
            trace_.User(FormatString("Waiting %d seconds for reply to Load Data Packet", 3));
        else
            host_.SetStatus(
                FormatString("Waiting %u seconds (of %u) for reply to Load Data Packet, retry %u of %u",
                             unsigned(t), 3u, unsigned(loadDataRetries_), unsigned(kMaxLoadDataRetries)));
    } else if (loadDataRetries_ < kMaxLoadDataRetries) {
        ++loadDataRetries_;
        states_.Clock().Restart();
        protocol_.ResendUnacknowledged();
    } else {
        trace_.User(
            FormatString("Timeout expired after %u seconds waiting for reply to DATA LOAD, retries exhausted",
                         unsigned(t)));
        Fatal();
    }
}

void UnifileDownloadEngine::ResetTick(int t) {
    if (t < 20) return;
    // The I/O board restarts by itself: a late tick still moves on rather than waiting forever.
    if (t <= 30 || target_ == kPio) {
        trace_.User(
            FormatString("Timeout expired after %u seconds (of %u) waiting for GNSSS Board to reply "
                         "to Reset, sending PIO Reset",
                         unsigned(t), 20u));
        trace_.StateMachine("Going to ZephWaitPIOReset");
        GoTo(kWaitPioReset);
    } else {
        trace_.User(FormatString("Timeout expired after %u seconds (of %u) waiting for reply to Reset",
                                 unsigned(t), 30u));
        Fatal();
    }
}

void UnifileDownloadEngine::SearchRateTick(int t) {
    if (t >= 3) {
        // A rate outside the search's circle has no next one: the circle is that rate alone.
        autobaudRate_ = NextAutoBaud(autobaudRate_);
        if (autobaudRate_ == 0) autobaudRate_ = autobaudStart_;
        if (autobaudRate_ == autobaudStart_) {
            if (workingBaud_ != autobaudStart_) SetBaudRate(autobaudStart_);
            if (CurrentState() == kNormalPing) {
                trace_.StateMachine(FormatString(
                    "ZephNormalPing baud rate %d okay - going to ZephNormalPing2", autobaudStart_));
                GoTo(kNormalPing2);
            } else {
                trace_.Error("AutoBaud failed, trying something else...");
                Fatal();
            }
            return;
        }
        if (workingBaud_ != autobaudRate_) {
            SetBaudRate(autobaudRate_);
            states_.Clock().Restart();
        }
    }
    trace_.User(FormatString("Ping receiver at %d...", autobaudRate_));
    SendPingPort();
}

// ---- images ----

void UnifileDownloadEngine::Start() {
    trace_.EntryExit("OnBtnStarting");
    host_.SetFirmwareLoadActive(true);
    AddListeners();
    SetImageCount(0);
    retriesLeft_ = kImageRetries;
    // Not errors: a clean download shows no error line.
    protocolError_ = timeoutError_ = false;
    trace_.StateMachine("Clearing Protocol Errors.");
    trace_.StateMachine("Clearing Timeout Errors.");
    file_.reset(std::fopen(setup_.filePath.c_str(), "rb"));
    if (!file_) {
        LoadError("Can't open the file " + setup_.filePath);
        return;
    }
    states_.Move(-1);
    trace_.StateMachine("OnBtnStarting going to ZephNormalPing");
    GoTo(kNormalPing);
}

void UnifileDownloadEngine::LoadError(const std::string& text) {
    trace_.User("Error : " + text);
    states_.Clock().Restart();
    host_.SetFirmwareLoadActive(false);
    RemoveListeners();
    trace_.StateMachine("LoadError going to ZephStateNone");
    ChangeState(kStateNone);
    settleUntilMs_ = -1;
    settled_ = nullptr;
    host_.SetTimer(0);
    trace_.User("Did Not Finish All Downloads -- You may now push the Close button");
    host_.SetWindowTitle("Did not Finish All Downline Loads");
}

void UnifileDownloadEngine::Close() {
    trace_.EntryExit("OnBtnClosing");
    trace_.EntryExit("EndDialogWithOkayStatus");
    host_.SetFirmwareLoadActive(false);
    RemoveListeners();
    host_.SetTimer(0);
    states_.Move(kStateNone);
    settleUntilMs_ = -1;
    settled_ = nullptr;
    file_.reset();
    host_.EndDialog(LoaderHost::Outcome::kOk);
}

// ---- senders ----

void UnifileDownloadEngine::SetBaudRate(int baud) {
    const std::string config = LoaderSerialConfig(setup_.portName, baud, setup_.parityLetter);
    trace_.User("Set Baud Rate : " + config);
    host_.ReconfigurePort(config, baud);
    workingBaud_ = baud;
}

void UnifileDownloadEngine::SendText(const std::string& text) {
    if (!host_.SendBytes(std::vector<uint8_t>(text.begin(), text.end())))
        trace_.Error("Could not write to the receiver port");
}

void UnifileDownloadEngine::Ping() {
    if (target_ == kPio)
        SendPioPingPort();
    else
        SendPingPort();
}

void UnifileDownloadEngine::SendPingPort() {
    trace_.StateMachine("SendPingPort, sending [PING]");
    SendText("[PING]\r\n");
}

void UnifileDownloadEngine::SendPioPingPort() {
    trace_.StateMachine("SendPioPingPort(), sending [PIOPING]");
    SendText("[PIOPING]\r\n");
}

void UnifileDownloadEngine::SendBootLoadAPing() {
    const bool bootOne = pingSwType_ == kPingBootBlockOne;
    SendText(bootOne ? "[BOOTLOADA]PING,BOOT1\r\n" : "[BOOTLOADA]PING,BOOT2\r\n");
    trace_.StateMachine(bootOne ? "Sent [BOOTLOADA]PING BOOT1" : "Sent [BOOTLOADA]PING BOOT2");
}

void UnifileDownloadEngine::SendZephPing() {
    protocol_.SendPing(pingSwType_);
    const int state = CurrentState();
    trace_.User(state == kWaitPingBootloadA   ? "Sent PING"
                : state == kWaitPingBootloadB ? "Sent PING BOOT"
                : state == kWaitPingBaud      ? "Sent PING BAUD"
                                              : "Sent PING (possibly invalid)");
}

void UnifileDownloadEngine::ResendCheckCrc() {
    protocol_.SendCheckCrc();
    trace_.User("After Timeout, Sent Check CRC request");
}

void UnifileDownloadEngine::SendZephDownload() {
    switch (protocol_.FillWindow(file_.get(), reader_)) {
        case BootLoadProtocol::Fill::kSent:
            loadDataRetries_ = 0;
            protocol_.ShowProgress(minAddress_, maxAddress_);
            break;
        case BootLoadProtocol::Fill::kLastInFlight:
            // The image's last blocks may have gone out in this very fill.
            protocol_.ShowProgress(minAddress_, maxAddress_);
            break;
        case BootLoadProtocol::Fill::kImageEnded:
            protocol_.ShowProgress(minAddress_, maxAddress_, true);
            trace_.LoadData("SendZephDownload result == RS_EOF");
            trace_.StateMachine("SendZephDownload result == RS_EOF - going to ZephWaitChkCrc");
            GoTo(kWaitChkCrc, kGotEof);
            break;
        case BootLoadProtocol::Fill::kReadError: {
            // A file that cannot be read stays unreadable: no check of a broken image, no retry.
            std::string reason = reader_.GetError();
            while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r')) reason.pop_back();
            LoadError(reason);
            break;
        }
        case BootLoadProtocol::Fill::kNoneFree:
        case BootLoadProtocol::Fill::kNotBuilt:
            break;
    }
}

void UnifileDownloadEngine::BlockNotBuilt(const BootLoadBlock& block, const std::string&) {
    trace_.Error(UnifileBlockNotBuiltText(block));
}

void UnifileDownloadEngine::WriteFailed() { trace_.Error("Could not write to the receiver port"); }

void UnifileDownloadEngine::BlockSent(uint8_t function, uint8_t pass, uint32_t count, uint32_t address,
                                      int slot) {
    trace_.StateMachine(target_ == kPio ? "Sending [BOOTLOADPIOB] m_nTarget == PIO"
                                        : "Sending [BOOTLOADB] m_nTarget != PIO");
    const std::string line =
        FormatString("-->> %s address %X func %u pass %u count %u index %u - ", protocol_.Keyword(),
                     unsigned(address), unsigned(function), unsigned(pass), unsigned(count), unsigned(slot)) +
        BootLoadSendName(function);
    if (function == ZB_LoadCmd)
        trace_.LoadData(line);
    else
        trace_.StateMachine(line);
}

void UnifileDownloadEngine::BlockResent(int slot, const BootLoadWindowSlot& kept) {
    trace_.LoadData(FormatString("Re-Sending idx %d address 0x%X len %d", slot, unsigned(kept.address),
                                 int(kept.frame.size())));
}

void UnifileDownloadEngine::AddListeners() {
    trace_.EntryExit("Add Standard Message Listeners");
    host_.SubscribeKeywords(kReplyKeywords);
}

void UnifileDownloadEngine::RemoveListeners() {
    trace_.EntryExit("Remove Standard Message Listeners");
    host_.UnsubscribeKeywords();
}

int UnifileDownloadEngine::GetSoftwareType(uint32_t address) {
    if (address == kBootBlockOne) {
        trace_.StateMachine(FormatString("GetSoftwareType for 0x%X = boot block 1", unsigned(address)));
        return int(kPingBootBlockOne);
    }
    if (address == kBootBlockTwo) {
        trace_.StateMachine(FormatString("GetSoftwareType for 0x%X = boot block 2", unsigned(address)));
        return int(kPingBootBlockTwo);
    }
    trace_.StateMachine(FormatString("GetSoftwareType for 0x%X = nav program", unsigned(address)));
    return kNavProgram;
}
