#include "loaders/BootLoaderEngine.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "loaders/BootLoadFunction.h"
#include "loaders/BootLoaderErrorTitles.h"
#include "loaders/BootVersionRule.h"
#include "loaders/LoaderSerialConfig.h"
#include "loaders/ReceiverPortId.h"
#include "loaders/ReplyWords.h"
#include "message/TextHelpers.h"

namespace {

constexpr uint32_t kBootBlockOneAddress = 0xFFF00000;
constexpr int kHandOverBaud = 57600;
// Load Data passes run 1 to 255 and round again.
constexpr uint8_t kFirstPass = 1;
const char* const kBootNames[] = {"BOOT1", "BOOT2", "NAV_PROG"};

std::string TextAfter(const std::string& name, const uint8_t* data, size_t size) {
    if (size <= name.size()) return {};
    return std::string(reinterpret_cast<const char*>(data) + name.size(), size - name.size());
}

// Receiver text made fit for a log line: control bytes and bytes above ASCII become '.'.
std::string Printable(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\r' || c == '\n') continue;
        out += (c >= ' ' && c < 0x7F) ? c : '.';
    }
    return out;
}

std::string NoReplyText(int state) { return FormatString("No reply from Unit at state %d", state); }

}  // namespace

BootLoaderEngine::BootLoaderEngine(FirmwareLoadOptions options, LoaderHost& host, const Clock& clock)
    : options_(std::move(options)),
      host_(host),
      clock_(clock),
      table_(*this, StateRows(), clock, kIdle),
      protocol_(host, *this) {
    if (options_.targetText == "GNSS") target_ = Target::kGnss;
    if (options_.targetText == "PIO") target_ = Target::kPio;
    window_ = target_ == Target::kRed5 ? 1 : std::clamp(options_.windowSize, 1, BootLoadWindowSlot::kSlots);
    const uint8_t p = options_.receiverPortId;
    if (p >= 1 && p <= 6) {
        if (target_ == Target::kGnss)
            link_ = IsNavigationBoardPort(p) ? kSerialBaudChangeable : kSerialBaudKept;
        if (target_ == Target::kPio) link_ = IsIoBoardPort(p) ? kSerialBaudChangeable : kSerialBaudKept;
    } else if (p == 7) {
        link_ = kUsb;
    } else if (p == 8) {
        link_ = kBluetooth;
    } else if (p == 9 || p == 10) {
        link_ = kEthernet;
    }
}

BootLoaderEngine::~BootLoaderEngine() {
    if (State() != kIdle) Stop();
}

void BootLoaderEngine::SubscribeReplies() {
    host_.SubscribeKeywords({"[BOOTLOADA]", "[VERSION]", "[??]", "[PING]", "[PIOPING]", "[OK]",
                             target_ == Target::kPio ? kBootLoadPioKeyword : kBootLoadKeyword});
}

void BootLoaderEngine::Start() {
    SubscribeReplies();
    protocol_.StartImage(target_ == Target::kPio, window_, kFirstPass);
    if (!TakeImage()) {
        host_.ShowMessage("Image file has wrong software type or corrupted!", LoaderHost::Icon::kError);
        host_.UnsubscribeKeywords();
        host_.EndDialog(LoaderHost::Outcome::kOk);
        return;
    }
    originalBaud_ = host_.CurrentBaud();
    if (options_.bufferChoice == 0) {
        SetState(kWaitVersion);
        return;
    }
    longBuffer_ = options_.bufferChoice == 1;
    SetState(kWaitHandOver);
}

LoaderPreparation BootLoaderEngine::Preparation() {
    const FirmwareImageScan::Board board = target_ == Target::kPio    ? FirmwareImageScan::Board::kPio
                                           : target_ == Target::kGnss ? FirmwareImageScan::Board::kGnss
                                                                      : FirmwareImageScan::Board::kAny;
    return [this, path = options_.path, board](const Event& stop) {
        auto scan = std::make_shared<FirmwareImageScan>(FirmwareImageScan::Of(path, board, stop));
        return std::function<void()>([this, scan] { scan_ = std::move(*scan); });
    };
}

bool BootLoaderEngine::TakeImage() {
    if (image_) return true;
    host_.Log(FormatString("Process input hex file: %s", options_.path.c_str()));
    if (!scan_.error.empty()) LogError(scan_.error);
    if (!scan_.file) return false;
    image_ = std::move(scan_.file);
    lowestAddress_ = scan_.lowestAddress;
    highestAddress_ = scan_.highestAddress;
    if (options_.bootChoice == 1)
        bootIndex_ = 0;
    else if (options_.bootChoice == 2)
        bootIndex_ = 1;
    else
        bootIndex_ = lowestAddress_ == kBootBlockOneAddress ? 1 : 0;
    host_.Log(
        FormatString("Input covers 0x%08X to 0x%08X", unsigned(lowestAddress_), unsigned(highestAddress_)));
    return true;
}

const char* BootLoaderEngine::BootName() const { return kBootNames[bootIndex_]; }

void BootLoaderEngine::SetState(Step state) {
    baudSettleUntilMs_ = -1;
    host_.SetTimer(0);
    // An entry action that moved on or stopped has set the timer itself.
    if (table_.Enter(state) && State() != kIdle) host_.SetTimer(State() == kWaitBootPing ? 100 : 1000);
}

void BootLoaderEngine::EnterVersion() {
    host_.SendCommand(lowestAddress_ == kBootBlockOneAddress ? "[VERSION]BOOT2\r\n" : "[VERSION]BOOT1\r\n");
    host_.Log("Sent VERSION");
}

void BootLoaderEngine::EnterHandOver() {
    reader_.SetBlockThreshold(longBuffer_ ? BootLoadProtocol::kLongBlockThreshold
                                          : BootLoadProtocol::kShortBlockThreshold);
    if (target_ == Target::kPio) {
        SetState(kWaitBootPing);
    } else if (options_.forceLoad) {
        SendAsciiPing();
    }
}

void BootLoaderEngine::EnterBootPing() {
    protocol_.SendPing(uint32_t(bootIndex_));
    host_.Log(std::string("Sent ZEPH ping ") + BootName());
}

void BootLoaderEngine::EnterBaud() {
    protocol_.SendBaud(uint32_t(options_.chosenBaud));
    host_.Log("Sent ZEPH baud");
}

void BootLoaderEngine::EnterPingAtNewBaud() {
    protocol_.SendPing(uint32_t(bootIndex_));
    host_.Log("Sent ZEPH ping Baud");
}

void BootLoaderEngine::EnterSetup() {
    protocol_.SendSetup(lowestAddress_, highestAddress_);
    host_.Log("Sent ZEPH setup");
}

void BootLoaderEngine::EnterCrc() {
    protocol_.SendCheckCrc();
    host_.Log("Sent ZEPH check CRC");
}

void BootLoaderEngine::EnterErase() {
    table_.Clock().ClearRetries();
    protocol_.SendProgramFlash();
    host_.Log("Sent ZEPH Program Flash");
    host_.SetStatus("Erasing Flash...");
    // The I/O board does not report the erase.
    if (target_ == Target::kPio) table_.Move(kWaitWriteReply);
}

void BootLoaderEngine::EnterWrite() {
    table_.Clock().ClearRetries();
    host_.SetStatus("Writing to Flash...");
}

void BootLoaderEngine::EnterReset() {
    if (target_ == Target::kPio) return;
    protocol_.SendReset();
    host_.Log("Sent ZEPH Reset");
}

void BootLoaderEngine::EnterUsbPing() { host_.Log("Ping USB COM port"); }

void BootLoaderEngine::EnterFinalReset() {
    protocol_.SendReset();
    host_.Log("Sent ZEPH Reset");
}

void BootLoaderEngine::EnterCancelReset() {
    host_.SendCommand("[RESET]\r\n");
    host_.Log("Reset Receiver");
}

void BootLoaderEngine::EnterUsbClosed() {
    if (!host_.ClosePort()) {
        LogError("Close USB COM port failed");
        return;
    }
    host_.Log("We must close and re-open the USB port to be able to maintain the connection");
    host_.Log("Closing the USB COM port now, ...Please Stand By");
}

void BootLoaderEngine::EnterUsbReopened() {
    if (!host_.OpenPort(LoaderSerialConfig(options_.portName, kHandOverBaud, options_.parityLetter))) {
        LogError("Open USB COM port failed");
        return;
    }
    host_.Log("Open USB COM port");
    // The re-opened port starts with no subscriptions.
    SubscribeReplies();
}

void BootLoaderEngine::OnTimer() { table_.Tick(); }

void BootLoaderEngine::StopTimer(int) { host_.SetTimer(0); }

void BootLoaderEngine::ResendBootPing() { protocol_.SendPing(uint32_t(bootIndex_)); }

void BootLoaderEngine::ResendBlocks() { protocol_.ResendUnacknowledged(); }

void BootLoaderEngine::WarnMissedEraseWorking() {
    host_.Log("WARNING: Missed Zeph working msg (wait erase)");
}

void BootLoaderEngine::WarnMissedWriteWorking() {
    host_.Log("WARNING: Missed Zeph working msg (wait write)");
}

void BootLoaderEngine::StopOnTimeOut() { LogError(table_.Current().wait.error); }

void BootLoaderEngine::StopWithNoReply() { LogError(NoReplyText(State())); }

void BootLoaderEngine::UseShortBlocks() {
    longBuffer_ = false;
    SetState(kWaitHandOver);
}

void BootLoaderEngine::HandOverAtTimeOut() {
    HandOverBaud();
    SetState(kWaitBootPing);
}

void BootLoaderEngine::ReopenUsb() { SetState(kWaitUsbReopened); }

void BootLoaderEngine::PingReopenedUsb() {
    SendPortPing();
    SetState(kWaitUsbPing);
}

void BootLoaderEngine::OnBaudTick(int elapsedSeconds) {
    if (baudSettleUntilMs_ >= 0) {
        if (clock_.NowMs() >= baudSettleUntilMs_) SetState(kWaitPingAtNewBaud);
        return;
    }
    if (elapsedSeconds > 5) LogError(NoReplyText(State()));
}

void BootLoaderEngine::OnResetTick(int elapsedSeconds) {
    if (target_ != Target::kPio && elapsedSeconds > 5)
        LogError(NoReplyText(State()));
    else if (elapsedSeconds > 2 && link_ != kUsb)
        SetState(kWaitFinalReset);
}

void BootLoaderEngine::OnUsbPingTick(int elapsedSeconds) {
    host_.Log("Waiting for Ping Response from USB Port");
    if (elapsedSeconds > 30) {
        LogError("Timeout waiting for ping response from USB Port");
    } else {
        host_.Log("Sending Ping to from USB Port");
        SendPortPing();
    }
}

void BootLoaderEngine::FinishUnansweredReset() {
    // The flash is written but the reset went unanswered: the user is told first, then the
    // receiver is reset by command as after a cancel. Nothing is awaited while the box is up.
    host_.SetTimer(0);
    table_.Move(kIdle);
    host_.SetProgress(100);
    host_.ShowMessage("Load successfully!", LoaderHost::Icon::kInformation);
    host_.SendCommand("[RESET]\r\n");
    host_.Log("Reset Receiver");
    Stop();
    host_.UnsubscribeKeywords();
    host_.EndDialog(LoaderHost::Outcome::kOk);
}

void BootLoaderEngine::OnPacket(const std::string& name, const uint8_t* data, size_t size) {
    const std::string text = TextAfter(name, data, size);
    if (name == kBootLoadKeyword || name == kBootLoadPioKeyword) {
        BootLoadReply reply;
        if (size > name.size() && reply.Decode(data + name.size(), size - name.size()))
            OnBootLoadReply(reply);
        return;
    }
    if (name == "[BOOTLOADA]") {
        const std::vector<std::string> words = SplitReplyWords(text);
        if (State() == kWaitHandOver && words.size() >= 2 && words[0] == "PING" && words[1] == "NAV_PROG") {
            HandOverBaud();
            SetState(kWaitBootPing);
        }
        return;
    }
    if (name == "[VERSION]") {
        if (State() == kWaitVersion) {
            ApplyVersionRule(text);
            SetState(kWaitHandOver);
        }
        return;
    }
    if (name == "[PING]" || name == "[PIOPING]") {
        OnPortReply(text);
        return;
    }
    if (name == "[OK]") {
        const std::vector<std::string> words = SplitReplyWords(text);
        if (State() == kWaitCancelReset && !words.empty() && words[0] == "RESET") {
            Stop();
            host_.UnsubscribeKeywords();
            host_.EndDialog(LoaderHost::Outcome::kCancel);
        }
        return;
    }
    if (name == "[??]") host_.Log("Command refused by receiver: " + Printable(text));
}

void BootLoaderEngine::OnPortReply(const std::string& text) {
    const std::string word = FirstReplyWord(text);
    if (word == "ETH1") link_ = kEthernet;
    if (word == "USB1") link_ = kUsb;
    if (link_ == kEthernet) reader_.SetBlockThreshold(BootLoadProtocol::kLongBlockThreshold);
    if (word == "BT") {
        link_ = kBluetooth;
        LogError("Can't load through Bluetooth Virtual COM port!");
        return;
    }
    if (!table_.OnPing()) OnIoBoardPing();
}

void BootLoaderEngine::OnUsbPingAnswered() {
    if (link_ == kUsb)
        Finish();
    else
        OnIoBoardPing();
}

// The I/O board's boot loader answers the port ping before its setup.
void BootLoaderEngine::OnIoBoardPing() {
    if (target_ == Target::kPio && State() != kIdle) SetState(kWaitSetupReply);
}

void BootLoaderEngine::ApplyVersionRule(const std::string& text) {
    host_.LogRaw(">[VERSION]" + text);
    longBuffer_ = BootVersionTakesLongBlocks(text, 1450);
}

bool BootLoaderEngine::Answered(const BootLoadReply& reply) {
    if (reply.function != table_.Current().reply) return false;
    if (reply.Ok()) return true;
    // Refusal codes without a title are ignored.
    if (const char* title = BootLoaderErrorTitle(reply.address)) LogError(title);
    return false;
}

void BootLoaderEngine::OnBootLoadReply(const BootLoadReply& reply) {
    protocol_.Acknowledge(reply, State() == kWaitLoadReply);
    table_.OnReply(reply);
}

void BootLoaderEngine::OnBootPingReply(const BootLoadReply& reply) {
    if (!Answered(reply) || reply.address != uint32_t(bootIndex_)) return;
    if (link_ == kSerialBaudChangeable && options_.chosenBaud != host_.CurrentBaud() &&
        options_.chosenBaud > 0)
        SetState(kWaitBaudReply);
    else
        SetState(kWaitSetupReply);
}

void BootLoaderEngine::OnBaudReply(const BootLoadReply& reply) {
    if (!Answered(reply)) return;
    if (baudSettleUntilMs_ >= 0) return;  // the PC's port is already changing
    if (link_ != kSerialBaudChangeable) {
        SetState(kWaitSetupReply);
        return;
    }
    // The receiver answers at the new speed only after a pause; the timer ends it, so the UI
    // thread never waits here.
    SetPcBaud(options_.chosenBaud);
    baudSettleUntilMs_ = clock_.NowMs() + kBaudSettleMs;
    host_.SetTimer(kBaudSettleMs);
}

void BootLoaderEngine::OnPingAtNewBaudReply(const BootLoadReply& reply) {
    if (Answered(reply) && reply.address == uint32_t(bootIndex_)) SetState(kWaitSetupReply);
}

void BootLoaderEngine::OnSetupReply(const BootLoadReply& reply) {
    if (!Answered(reply)) return;
    reader_.Reset();
    host_.SetStatus("Downloading data...");
    host_.Log("Now loading...");
    SetState(kWaitLoadReply);
}

// Refills the freed slots with a fresh clock.
void BootLoaderEngine::OnLoadReply(const BootLoadReply& reply) {
    if (Answered(reply)) SetState(kWaitLoadReply);
}

void BootLoaderEngine::OnCrcReply(const BootLoadReply& reply) {
    if (Answered(reply)) SetState(kWaitEraseReply);
}

// The erase's status is not checked.
void BootLoaderEngine::OnEraseReply(const BootLoadReply& reply) {
    if (reply.function == ZB_EraseRep) {
        SetState(kWaitWriteReply);
    } else if (reply.function == ZB_Working) {
        host_.Log("Received Zeph working msg (wait erase)");
        table_.Clock().Restart();
    }
}

void BootLoaderEngine::OnWriteReply(const BootLoadReply& reply) {
    if (reply.function == ZB_Working) {
        host_.Log("Received Zeph working msg (wait write)");
        table_.Clock().Restart();
    } else if (Answered(reply)) {
        SetState(target_ == Target::kPio && link_ == kUsb ? kWaitUsbClosed : kWaitResetReply);
    }
}

// The reset's status is not checked.
void BootLoaderEngine::OnResetReply(const BootLoadReply& reply) {
    if (reply.function == ZB_ResetRep) Finish();
}

void BootLoaderEngine::Finish() {
    Stop();
    host_.SetProgress(100);
    host_.ShowMessage("Load successfully!", LoaderHost::Icon::kInformation);
    host_.UnsubscribeKeywords();
    host_.EndDialog(LoaderHost::Outcome::kOk);
}

void BootLoaderEngine::FillWindow() {
    switch (protocol_.FillWindow(image_.get(), reader_)) {
        case BootLoadProtocol::Fill::kSent:
            table_.Clock().ClearRetries();
            protocol_.ShowProgress(lowestAddress_, highestAddress_);
            break;
        case BootLoadProtocol::Fill::kLastInFlight:
            // The image's last blocks may have gone out in this very fill.
            protocol_.ShowProgress(lowestAddress_, highestAddress_);
            break;
        case BootLoadProtocol::Fill::kImageEnded:
            protocol_.ShowProgress(lowestAddress_, highestAddress_, true);
            SetState(kWaitCrcReply);
            break;
        case BootLoadProtocol::Fill::kReadError:
            LogError(reader_.GetError());
            break;
        case BootLoadProtocol::Fill::kNoneFree:
        case BootLoadProtocol::Fill::kNotBuilt:
            break;
    }
}

void BootLoaderEngine::BlockNotBuilt(const BootLoadBlock&, const std::string& error) { LogError(error); }

void BootLoaderEngine::WriteFailed() { host_.Log("Error: could not write to the receiver port"); }

void BootLoaderEngine::BlockSent(uint8_t, uint8_t, uint32_t, uint32_t, int) {}

void BootLoaderEngine::BlockResent(int, const BootLoadWindowSlot&) { host_.Log("Sent ZEPH data: retry"); }

void BootLoaderEngine::SendAsciiPing() {
    host_.SendCommand(FormatString("[BOOTLOADA]PING,%s\r\n", BootName()));
    host_.Log(std::string("Sent ZEPH ping ASCII to ") + BootName());
}

void BootLoaderEngine::SendPortPing() {
    const std::string ping = target_ == Target::kPio ? "[PIOPING]\r\n" : "[PING]\r\n";
    if (!host_.SendBytes(std::vector<uint8_t>(ping.begin(), ping.end())))
        host_.Log("Error: could not write to the receiver port");
    host_.Log("Sent Ping Port");
}

// The boot loader talks at the hand-over speed; a port whose speed may change goes there first.
void BootLoaderEngine::HandOverBaud() {
    if (link_ == kSerialBaudChangeable && host_.CurrentBaud() != kHandOverBaud) SetPcBaud(kHandOverBaud);
}

void BootLoaderEngine::SetPcBaud(int baud) {
    host_.Log(FormatString("Set Baudrate to %d", baud));
    if (!host_.ReconfigurePort(LoaderSerialConfig(options_.portName, baud, options_.parityLetter), baud))
        host_.Log("Error: could not set the port speed");
}

// The bar stays where the load stopped, so a failure shows how far it got.
void BootLoaderEngine::Stop() {
    host_.SetStatus(" ");
    table_.Leave(kIdle);
    host_.SetTimer(0);
    image_.reset();
    if (link_ == kSerialBaudChangeable && originalBaud_ > 0 && host_.CurrentBaud() != originalBaud_)
        SetPcBaud(originalBaud_);
}

void BootLoaderEngine::LogError(const std::string& text) {
    Stop();
    host_.Log("Error: " + text);
}

void BootLoaderEngine::Cancel() {
    if (State() >= kWaitBaudReply) {
        SetState(kWaitCancelReset);
        return;
    }
    Stop();
    host_.UnsubscribeKeywords();
    host_.EndDialog(LoaderHost::Outcome::kCancel);
}
