#include "loaders/BootLoaderEngine.h"

#include <memory>
#include <utility>
#include <vector>

#include "loaders/BootLoadFunction.h"
#include "loaders/LoaderSerialConfig.h"
#include "loaders/ReplyWords.h"
#include "message/TextHelpers.h"

namespace {

// Load Data passes run 1 to 255 and round again.
constexpr uint8_t kFirstPass = 1;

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

}  // namespace

BootLoaderEngine::BootLoaderEngine(FirmwareLoadOptions options, LoaderHost& host, const Clock& clock)
    : setup_(std::move(options)),
      host_(host),
      protocol_(host, *this),
      handshake_(setup_, protocol_, host, *this, clock),
      transfer_(setup_, protocol_, host, *this, clock),
      flashing_(setup_, protocol_, host, *this, clock),
      restart_(setup_, protocol_, host, *this, clock) {}

BootLoaderEngine::~BootLoaderEngine() {
    if (State() != BootLoadStep::kIdle) Stop();
}

void BootLoaderEngine::SubscribeReplies() {
    host_.SubscribeKeywords({"[BOOTLOADA]", "[VERSION]", "[??]", "[PING]", "[PIOPING]", "[OK]",
                             setup_.IoBoard() ? kBootLoadPioKeyword : kBootLoadKeyword});
}

LoaderPreparation BootLoaderEngine::Preparation() {
    const FirmwareImageScan::Board board = setup_.IoBoard() ? FirmwareImageScan::Board::kPio
                                           : setup_.target == BootLoadSetup::Target::kGnss
                                               ? FirmwareImageScan::Board::kGnss
                                               : FirmwareImageScan::Board::kAny;
    return [this, path = setup_.options.path, board](const Event& stop) {
        auto scan = std::make_shared<FirmwareImageScan>(FirmwareImageScan::Of(path, board, stop));
        return std::function<void()>([this, scan] { transfer_.HandOver(std::move(*scan)); });
    };
}

void BootLoaderEngine::Start() {
    SubscribeReplies();
    protocol_.StartImage(setup_.IoBoard(), setup_.window, kFirstPass);
    if (!transfer_.TakeImage()) {
        host_.ShowMessage("Image file has wrong software type or corrupted!", LoaderHost::Icon::kError);
        End(LoaderHost::Outcome::kOk);
        return;
    }
    const int bootChoice = setup_.options.bootChoice;
    setup_.bootIndex = bootChoice == 1 ? 0 : bootChoice == 2 ? 1 : setup_.IsBootBlockOne() ? 1 : 0;
    host_.Log(FormatString("Input covers 0x%08X to 0x%08X", unsigned(setup_.lowestAddress),
                           unsigned(setup_.highestAddress)));
    originalBaud_ = host_.CurrentBaud();
    if (setup_.options.bufferChoice == 0) {
        SetState(BootLoadStep::kWaitVersion);
        return;
    }
    handshake_.ChooseBlocks(setup_.options.bufferChoice == 1);
    SetState(BootLoadStep::kWaitHandOver);
}

BootLoadPhase* BootLoaderEngine::PhaseOf(Step state) {
    for (BootLoadPhase* phase :
         std::initializer_list<BootLoadPhase*>{&handshake_, &transfer_, &flashing_, &restart_})
        if (phase->Owns(state)) return phase;
    return nullptr;
}

void BootLoaderEngine::SetState(Step state) {
    host_.SetTimer(0);
    BootLoadPhase* next = PhaseOf(state);
    if (phase_ != nullptr && phase_ != next) phase_->Leave();
    phase_ = next;
    // An entry action that moved on or stopped has set the timer itself.
    if (phase_ != nullptr && phase_->Enter(state) && State() != BootLoadStep::kIdle)
        host_.SetTimer(State() == BootLoadStep::kWaitBootPing ? 100 : 1000);
}

void BootLoaderEngine::OnTimer() {
    if (phase_ != nullptr)
        phase_->Tick();
    else
        host_.SetTimer(0);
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
        handshake_.OnHandOverText(text);
        return;
    }
    if (name == "[VERSION]") {
        handshake_.OnVersionText(text);
        return;
    }
    if (name == "[PING]" || name == "[PIOPING]") {
        OnPortReply(text);
        return;
    }
    if (name == "[OK]") {
        const std::vector<std::string> words = SplitReplyWords(text);
        if (State() == BootLoadStep::kWaitCancelReset && !words.empty() && words[0] == "RESET")
            End(LoaderHost::Outcome::kCancel);
        return;
    }
    if (name == "[??]") host_.Log("Command refused by receiver: " + Printable(text));
}

void BootLoaderEngine::OnBootLoadReply(const BootLoadReply& reply) {
    protocol_.Acknowledge(reply, State() == BootLoadStep::kWaitLoadReply);
    if (phase_ != nullptr) phase_->OnReply(reply);
}

void BootLoaderEngine::OnPortReply(const std::string& text) {
    const std::string word = FirstReplyWord(text);
    if (word == "ETH1") setup_.link = BootLoadSetup::kEthernet;
    if (word == "USB1") setup_.link = BootLoadSetup::kUsb;
    if (setup_.link == BootLoadSetup::kEthernet)
        setup_.blockThreshold = BootLoadProtocol::kLongBlockThreshold;
    if (word == "BT") {
        setup_.link = BootLoadSetup::kBluetooth;
        LogError("Can't load through Bluetooth Virtual COM port!");
        return;
    }
    if (phase_ != nullptr && phase_->OnPing()) return;
    // The I/O board's boot loader answers the port ping before its setup.
    if (setup_.IoBoard() && State() != BootLoadStep::kIdle) SetState(BootLoadStep::kWaitSetupReply);
}

void BootLoaderEngine::Finish() {
    Stop();
    host_.SetProgress(100);
    host_.ShowMessage("Load successfully!", LoaderHost::Icon::kInformation);
    host_.UnsubscribeKeywords();
    host_.EndDialog(LoaderHost::Outcome::kOk);
}

void BootLoaderEngine::End(LoaderHost::Outcome outcome) {
    Stop();
    host_.UnsubscribeKeywords();
    host_.EndDialog(outcome);
}

void BootLoaderEngine::SetPcBaud(int baud) {
    host_.Log(FormatString("Set Baudrate to %d", baud));
    if (!host_.ReconfigurePort(LoaderSerialConfig(setup_.options.portName, baud, setup_.options.parityLetter),
                               baud))
        host_.Log("Error: could not set the port speed");
}

// The bar stays where the load stopped, so a failure shows how far it got.
void BootLoaderEngine::Stop() {
    host_.SetStatus(" ");
    if (phase_ != nullptr) phase_->Leave();
    phase_ = nullptr;
    host_.SetTimer(0);
    transfer_.CloseImage();
    if (setup_.link == BootLoadSetup::kSerialBaudChangeable && originalBaud_ > 0 &&
        host_.CurrentBaud() != originalBaud_)
        SetPcBaud(originalBaud_);
}

void BootLoaderEngine::LogError(const std::string& text) {
    Stop();
    host_.Log("Error: " + text);
}

void BootLoaderEngine::Cancel() {
    if (State() >= BootLoadStep::kWaitBaudReply) {
        SetState(BootLoadStep::kWaitCancelReset);
        return;
    }
    End(LoaderHost::Outcome::kCancel);
}

void BootLoaderEngine::BlockNotBuilt(const BootLoadBlock&, const std::string& error) { LogError(error); }

void BootLoaderEngine::WriteFailed() { host_.Log("Error: could not write to the receiver port"); }

void BootLoaderEngine::BlockSent(uint8_t, uint8_t, uint32_t, uint32_t, int) {}

void BootLoaderEngine::BlockResent(int, const BootLoadWindowSlot&) { host_.Log("Sent ZEPH data: retry"); }
