#include "loaders/UnifileDownloadEngine.h"

#include "loaders/BootLoadFunction.h"
#include "loaders/LoaderSerialConfig.h"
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

int UnifileDownloadEngine::ElapsedSeconds() const { return int((clock_.NowMs() - stateStartMs_) / 1000); }

void UnifileDownloadEngine::RestartClock() { stateStartMs_ = clock_.NowMs(); }

void UnifileDownloadEngine::ChangeState(int state) {
    if (state == state_) return;
    trace_.StateMachine(FormatString("state change: %d", state));
    state_ = state;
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

void UnifileDownloadEngine::GoTo(int state) {
    settleUntilMs_ = -1;
    settled_ = nullptr;
    ChangeState(state);
    host_.SetTimer(0);
    RunStateMachine();
    FireUpTimer();
}

void UnifileDownloadEngine::FireUpTimer() {
    // An entry action that waits for the port to settle keeps the wait's timer.
    if (settleUntilMs_ >= 0) return;
    host_.SetTimer(0);
    if (state_ == kStateNone) return;
    host_.SetTimer(state_ <= kPingAfterChangeBaud ? 500 : state_ == kWaitPingBootloadB ? 200 : 1000);
}

// The entry action of the current state, with a fresh state clock.
void UnifileDownloadEngine::RunStateMachine() {
    RestartClock();
    switch (state_) {
        case kNormalPing:
            EnterNormalPing();
            break;
        case kNormalPing2:
        case kPingAfterChangeBaud:
            Ping();
            break;
        case kInitStateMachine:
            InitializeStateMachine();
            break;
        case kWaitVersion:
            EnterWaitVersion();
            break;
        case kWaitPingBootloadA:
            EnterWaitPingBootloadA();
            break;
        case kWaitPingBootloadB:
        case kWaitPingBaud:
            SendZephPing();
            break;
        case kWaitBaud:
            protocol_.SendBaud(uint32_t(requestedBaud_));
            trace_.User("Sent Baud Rate Request");
            break;
        case kWaitSetup:
            protocol_.SendSetup(minAddress_, maxAddress_);
            trace_.User("Sent Setup Request");
            break;
        case kWaitLoadData:
            SendZephDownload();
            break;
        case kWaitChkCrc:
            protocol_.SendCheckCrc();
            trace_.User("Sent Check CRC request");
            break;
        case kWaitErase:
            protocol_.SendProgramFlash();
            trace_.User("Sent Program Flash Request");
            host_.SetStatus("Erasing Flash...");
            // The I/O board does not answer the erase.
            if (target_ == kPio) state_ = kWaitWrite;
            break;
        case kWaitWrite:
            trace_.User("Writing to Flash");
            host_.SetStatus("Writing to Flash...");
            break;
        case kWaitReset:
        case kWaitPioReset:
            if (target_ != kPio || state_ == kWaitPioReset) {
                protocol_.SendReset();
                trace_.User("Sent Reset Request");
            }
            break;
        case kWaitLinkClosed:
            linkReopen_.StartClose(link_ == kUsb);
            break;
        case kWaitLinkReopened:
            EnterLinkReopened();
            break;
        case kSendFinalPioReset:
            EnterFinalPioReset();
            break;
        case kRetryThisImage:
            EnterRetryThisImage();
            break;
        default:
            break;
    }
}

void UnifileDownloadEngine::EnterNormalPing() {
    if (resetBaud_ != 0 && resetBaud_ != workingBaud_) {
        trace_.User(FormatString("Change to reset baud rate %d. Waiting for reset...", resetBaud_));
        SetBaudRate(resetBaud_);
    }
    autobaudRate_ = autobaudStart_ = workingBaud_;
    Ping();
}

void UnifileDownloadEngine::EnterWaitPingBootloadA() {
    reader_.SetBlockThreshold(longBuffer_ ? (IsEthernet() ? BootLoadProtocol::kLongBlockThreshold
                                                          : kLongSerialBlockThreshold)
                                          : BootLoadProtocol::kShortBlockThreshold);
    if (target_ == kPio)
        ChangeState(kWaitPingBootloadB);
    else
        SendBootLoadAPing();
}

void UnifileDownloadEngine::EnterWaitVersion() {
    if (minAddress_ == kBootBlockOne) {
        host_.SendCommand("[VERSION]BOOT2\r\n");
        trace_.User("Send G5 VERSION BOOT2");
    } else {
        host_.SendCommand("[VERSION]BOOT1\r\n");
        trace_.User("Send G5 VERSION BOOT1");
    }
}

void UnifileDownloadEngine::EnterLinkReopened() {
    const std::string usbConfig = LoaderSerialConfig(setup_.portName, kHandOverBaud, setup_.parityLetter);
    if (!linkReopen_.Reopen(link_ == kUsb, usbConfig)) GoTo(kInitStateMachine);
}

void UnifileDownloadEngine::EnterFinalPioReset() {
    finalResetSent_ = true;
    host_.SendCommand("[PIORESET]\r\n");
    trace_.User("PIO Board Not Loaded, Sending [PIORESET]");
    if (link_ == kUsb || IsEthernet()) GoTo(kWaitLinkClosed);
}

void UnifileDownloadEngine::EnterRetryThisImage() {
    trace_.User(FormatString("Arrived Here to retry the last image, remaining retries: %d", retriesLeft_));
    host_.SetStatus(FormatString("Retrying Image #%d.", imageCount_ + 1));
    host_.SendCommand("[RESET]\r\n");
    trace_.User("During Error Retry -- Sending [RESET]");
    RestartClock();
    ChangeState(kRetryResetWait);
}

// ---- ticks ----

void UnifileDownloadEngine::OnTimer() {
    if (Settling()) return;
    const int t = ElapsedSeconds();
    if (const UnifileWait* wait = FindUnifileWait(state_, link_ == kUsb)) {
        OnWaitTick(*wait, t);
        return;
    }
    switch (state_) {
        case kNormalPing:
        case kNormalPing2:
            SearchRateTick();
            break;
        case kStateNone:
            host_.SetTimer(0);
            break;
        case kWaitLoadData:
            LoadDataTick(t);
            break;
        case kWaitReset:
            ResetTick(t);
            break;
        case kWaitLinkClosed:
            if (linkReopen_.CloseTick(link_ == kUsb, t)) GoTo(kWaitLinkReopened);
            break;
        default:
            break;
    }
}

void UnifileDownloadEngine::OnWaitTick(const UnifileWait& wait, int t) {
    if (t < wait.limit) {
        ShowUnifileWaiting(trace_, host_, t, wait.first, wait.later, wait.shown, wait.firstText);
        Resend(wait.resend);
        return;
    }
    for (const char* text : wait.timeoutTexts)
        if (text != nullptr) trace_.User(FormatString(text, unsigned(t)));
    OnWaitTimeout(wait.onTimeout);
}

void UnifileDownloadEngine::Resend(UnifileWait::Resend resend) {
    switch (resend) {
        case UnifileWait::Resend::kNothing:
            break;
        case UnifileWait::Resend::kPing:
            Ping();
            break;
        case UnifileWait::Resend::kBootLoadAPing:
            SendBootLoadAPing();
            break;
        case UnifileWait::Resend::kBootLoaderPing:
            SendZephPing();
            break;
        case UnifileWait::Resend::kCheckCrc:
            protocol_.SendCheckCrc();
            trace_.User("After Timeout, Sent Check CRC request");
            break;
    }
}

void UnifileDownloadEngine::OnWaitTimeout(UnifileWait::OnTimeout next) {
    using Next = UnifileWait::OnTimeout;
    switch (next) {
        case Next::kFatal:
            Fatal();
            break;
        case Next::kSearchRate:
            GoTo(kNormalPing);
            break;
        case Next::kNextImage:
            GoTo(kInitStateMachine);
            break;
        case Next::kShortBlocks:
            longBuffer_ = false;
            reader_.SetBlockThreshold(BootLoadProtocol::kShortBlockThreshold);
            ChangeState(kWaitPingBootloadA);
            break;
        case Next::kBootPingAfterNav:
            if (link_ == kCom && workingBaud_ != kHandOverBaud) {
                trace_.User(FormatString("Switching baud rate from %d to %d", workingBaud_, kHandOverBaud));
                SetBaudRate(kHandOverBaud);
                RestartClock();
            } else {
                trace_.User("Sending PING Boot");
                RestartClock();
                ChangeState(kWaitPingBootloadB);
            }
            break;
        case Next::kFinishImage:
            FinishImage();
            break;
        case Next::kAfterFinalReset:
            // The final reset belongs to no image: nothing is counted or marked finished again.
            retriesLeft_ = kImageRetries;
            GoToIntermission();
            break;
        case Next::kResetIoBoard:
            host_.SendCommand("[PIORESET]\r\n");
            trace_.User("Completing Retry -- Sending [PIORESET]");
            GoTo(link_ == kUsb || IsEthernet() ? kWaitLinkClosed : kRetryPioResetWait);
            break;
        case Next::kWaitForReceiver:
            GoToIntermission();
            break;
        case Next::kPingReopenedLink:
            Ping();
            // The ping wait runs on the clock that started with the re-open.
            ChangeState(kWaitLinkPing);
            break;
    }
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
        RestartClock();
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
        trace_.User(FormatString("Timeout expired after %u seconds (of %u) waiting for GNSSS Board to reply "
                                 "to Reset, sending PIO Reset",
                                 unsigned(t), 20u));
        GoTo(kWaitPioReset);
    } else {
        trace_.User(FormatString("Timeout expired after %u seconds (of %u) waiting for reply to Reset",
                                 unsigned(t), 30u));
        Fatal();
    }
}

void UnifileDownloadEngine::SearchRateTick() {
    const int t = ElapsedSeconds();
    if (t >= 3) {
        // A rate outside the search's circle has no next one: the circle is that rate alone.
        autobaudRate_ = NextAutoBaud(autobaudRate_);
        if (autobaudRate_ == 0) autobaudRate_ = autobaudStart_;
        if (autobaudRate_ == autobaudStart_) {
            if (workingBaud_ != autobaudStart_) SetBaudRate(autobaudStart_);
            if (state_ == kNormalPing) {
                GoTo(kNormalPing2);
            } else {
                trace_.Error("AutoBaud failed, trying something else...");
                Fatal();
            }
            return;
        }
        if (workingBaud_ != autobaudRate_) {
            SetBaudRate(autobaudRate_);
            RestartClock();
        }
    }
    trace_.User(FormatString("Ping receiver at %d...", autobaudRate_));
    Ping();
}

// ---- images ----

void UnifileDownloadEngine::Start() {
    host_.SetFirmwareLoadActive(true);
    AddListeners();
    imageCount_ = 0;
    retriesLeft_ = kImageRetries;
    protocolError_ = timeoutError_ = false;
    file_.reset(std::fopen(setup_.filePath.c_str(), "rb"));
    if (!file_) {
        LoadError("Can't open the file " + setup_.filePath);
        return;
    }
    state_ = -1;
    GoTo(kNormalPing);
}

void UnifileDownloadEngine::LoadError(const std::string& text) {
    trace_.User("Error : " + text);
    RestartClock();
    host_.SetFirmwareLoadActive(false);
    RemoveListeners();
    ChangeState(kStateNone);
    settleUntilMs_ = -1;
    settled_ = nullptr;
    host_.SetTimer(0);
    trace_.User("Did Not Finish All Downloads -- You may now push the Close button");
    host_.SetWindowTitle("Did not Finish All Downline Loads");
}

void UnifileDownloadEngine::Close() {
    host_.SetFirmwareLoadActive(false);
    RemoveListeners();
    host_.SetTimer(0);
    state_ = kStateNone;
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

void UnifileDownloadEngine::Ping() { SendText(target_ == kPio ? "[PIOPING]\r\n" : "[PING]\r\n"); }

void UnifileDownloadEngine::SendBootLoadAPing() {
    SendText(pingSwType_ == kPingBootBlockOne ? "[BOOTLOADA]PING,BOOT1\r\n" : "[BOOTLOADA]PING,BOOT2\r\n");
}

void UnifileDownloadEngine::SendZephPing() {
    protocol_.SendPing(pingSwType_);
    trace_.User(state_ == kWaitPingBootloadA   ? "Sent PING"
                : state_ == kWaitPingBootloadB ? "Sent PING BOOT"
                : state_ == kWaitPingBaud      ? "Sent PING BAUD"
                                               : "Sent PING (possibly invalid)");
}

void UnifileDownloadEngine::SendZephDownload() {
    switch (protocol_.FillWindow(file_.get(), reader_)) {
        case BootLoadProtocol::Fill::kSent:
            loadDataRetries_ = 0;
            protocol_.ShowProgress(minAddress_, maxAddress_);
            break;
        case BootLoadProtocol::Fill::kImageEnded:
            trace_.LoadData("SendZephDownload result == RS_EOF");
            GoTo(kWaitChkCrc);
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

void UnifileDownloadEngine::BlockNotBuilt(const std::string& error) { trace_.Error(error); }

void UnifileDownloadEngine::WriteFailed() { trace_.Error("Could not write to the receiver port"); }

void UnifileDownloadEngine::BlockSent(uint8_t function, uint8_t pass, uint32_t count, uint32_t address,
                                      int slot) {
    const std::string line = FormatString("-->> %s address %X func %u pass %u count %u index %u",
                                          protocol_.Keyword(), unsigned(address), unsigned(function),
                                          unsigned(pass), unsigned(count), unsigned(slot));
    if (function == ZB_LoadCmd)
        trace_.LoadData(line);
    else
        trace_.StateMachine(line);
}

void UnifileDownloadEngine::BlockResent(int slot, const BootLoadWindowSlot& kept) {
    trace_.LoadData(FormatString("Re-Sending idx %d address 0x%X len %d", slot, unsigned(kept.address),
                                 int(kept.frame.size())));
}

void UnifileDownloadEngine::AddListeners() { host_.SubscribeKeywords(kReplyKeywords); }
