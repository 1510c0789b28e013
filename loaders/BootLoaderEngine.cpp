#include "loaders/BootLoaderEngine.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "loaders/BootLoadBlock.h"
#include "loaders/BootLoadFunction.h"
#include "loaders/BootLoaderErrorTitles.h"
#include "loaders/BootVersionRule.h"
#include "loaders/ReceiverPortId.h"
#include "loaders/ReplyWords.h"
#include "loaders/SoftwareInfoRecord.h"
#include "loaders/UploadFrame.h"
#include "message/ByteCodec.h"
#include "message/TextHelpers.h"

namespace {

constexpr uint32_t kBootBlockOneAddress = 0xFFF00000;
constexpr int kHandOverBaud = 57600;
constexpr int kLongThreshold = 1386;
constexpr int kShortThreshold = 256;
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

}  // namespace

BootLoaderEngine::BootLoaderEngine(FirmwareLoadOptions options, LoaderHost& host, const Clock& clock)
    : options_(std::move(options)), host_(host), clock_(clock) {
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
    if (state_ != 0) Stop();
    CloseImage();
}

void BootLoaderEngine::SubscribeReplies() {
    host_.SubscribeKeywords({"[BOOTLOADA]", "[VERSION]", "[??]", "[PING]", "[PIOPING]", "[OK]",
                             target_ == Target::kPio ? kBootLoadPioKeyword : kBootLoadKeyword});
}

void BootLoaderEngine::Start() {
    SubscribeReplies();
    for (BootLoadWindowSlot& slot : slots_) slot.acknowledged = true;
    if (!OpenImage()) {
        host_.ShowMessage("Image file has wrong software type or corrupted!", LoaderHost::Icon::kError);
        host_.UnsubscribeKeywords();
        host_.EndDialog(LoaderHost::Outcome::kOk);
        return;
    }
    bytesSent_ = 0;
    originalBaud_ = host_.CurrentBaud();
    if (options_.bufferChoice == 0) {
        SetState(1);
        return;
    }
    longBuffer_ = options_.bufferChoice == 1;
    SetState(2);
}

bool BootLoaderEngine::OpenImage() {
    if (image_ != nullptr) return true;
    host_.Log(FormatString("Process input hex file: %s", options_.path.c_str()));
    image_ = std::fopen(options_.path.c_str(), "rb");
    if (image_ == nullptr) {
        LogError("Could not open file.");
        return false;
    }
    const off_t size = fseeko(image_, 0, SEEK_END) == 0 ? ftello(image_) : -1;
    if (size <= 0) {
        LogError(size < 0 ? "Could not get file size." : "File has no data.");
        CloseImage();
        return false;
    }
    std::rewind(image_);
    lowestAddress_ = 0xFFFFFFFF;
    highestAddress_ = 0;
    SRecord record;
    while (reader_.ReadSRecord(image_, record) == SRecordReader::kRecord) {
        if (record.type != 3) continue;
        lowestAddress_ = std::min(lowestAddress_, record.address);
        highestAddress_ = std::max(highestAddress_, record.address + uint32_t(record.length) - 1);
    }
    std::rewind(image_);
    const bool boardMatches = target_ == Target::kPio    ? IsPioImage(image_, stdout)
                              : target_ == Target::kGnss ? IsGnssImage(image_, stdout)
                                                         : true;
    if (!boardMatches) {
        CloseImage();
        return false;
    }
    if (options_.bootChoice == 1)
        bootIndex_ = 0;
    else if (options_.bootChoice == 2)
        bootIndex_ = 1;
    else
        bootIndex_ = lowestAddress_ == kBootBlockOneAddress ? 1 : 0;
    host_.Log(
        FormatString("Input covers 0x%08X to 0x%08X", unsigned(lowestAddress_), unsigned(highestAddress_)));
    std::rewind(image_);
    return true;
}

void BootLoaderEngine::CloseImage() {
    if (image_ != nullptr) std::fclose(image_);
    image_ = nullptr;
}

const char* BootLoaderEngine::BootName() const { return kBootNames[bootIndex_]; }

int BootLoaderEngine::ElapsedSeconds() const { return int((clock_.NowMs() - entryMs_) / 1000); }

void BootLoaderEngine::RestartClock() {
    entryMs_ = clock_.NowMs();
    eraseWaits_ = writeWaits_ = 0;
}

void BootLoaderEngine::SetState(int state) {
    state_ = state;
    baudSettleUntilMs_ = -1;
    RestartClock();
    host_.SetTimer(0);
    const int64_t entered = ++entries_;
    EnterState();
    // An entry action that moved on or stopped has set the timer itself.
    if (entered == entries_ && state_ != 0) host_.SetTimer(state_ == 3 ? 100 : 1000);
}

void BootLoaderEngine::EnterState() {
    switch (state_) {
        case 1:
            host_.SendCommand(lowestAddress_ == kBootBlockOneAddress ? "[VERSION]BOOT2\r\n"
                                                                     : "[VERSION]BOOT1\r\n");
            host_.Log("Sent VERSION");
            break;
        case 2:
            reader_.SetBlockThreshold(longBuffer_ ? kLongThreshold : kShortThreshold);
            if (target_ == Target::kPio) {
                SetState(3);
            } else if (options_.forceLoad) {
                SendAsciiPing();
            }
            break;
        case 3:
            SendBlock(ZB_PingCmd, 0, 0, uint32_t(bootIndex_), nullptr, 0);
            host_.Log(std::string("Sent ZEPH ping ") + BootName());
            break;
        case 4:
            SendBlock(ZB_BaudCmd, 0, 0, uint32_t(options_.chosenBaud), nullptr, 0);
            host_.Log("Sent ZEPH baud");
            break;
        case 5:
            SendBlock(ZB_PingCmd, 0, 0, uint32_t(bootIndex_), nullptr, 0);
            host_.Log("Sent ZEPH ping Baud");
            break;
        case 6: {
            uint8_t highest[4];
            WriteU32LE(highest, highestAddress_);
            SendBlock(ZB_SetupCmd, 0, 4, lowestAddress_, highest, 0);
            host_.Log("Sent ZEPH setup");
            break;
        }
        case 7:
            FillWindow();
            break;
        case 8:
            SendBlock(ZB_ChkCrcCmd, 0, 0, 0, nullptr, 0);
            host_.Log("Sent ZEPH check CRC");
            break;
        case 9:
            retries_ = 0;
            SendBlock(ZB_ProgCmd, 0, 0, 0, nullptr, 0);
            host_.Log("Sent ZEPH Program Flash");
            host_.SetStatus("Erasing Flash...");
            // The I/O board does not report the erase.
            if (target_ == Target::kPio) state_ = 10;
            break;
        case 10:
            retries_ = 0;
            host_.SetStatus("Writing to Flash...");
            break;
        case 11:
            if (target_ != Target::kPio) {
                SendBlock(ZB_ResetCmd, 0, 0, 0, nullptr, 0);
                host_.Log("Sent ZEPH Reset");
            }
            break;
        case 13:
            if (!host_.ClosePort()) {
                LogError("Close USB COM port failed");
                break;
            }
            host_.Log("We must close and re-open the USB port to be able to maintain the connection");
            host_.Log("Closing the USB COM port now, ...Please Stand By");
            break;
        case 14:
            if (!host_.OpenPort(SerialConfig(kHandOverBaud))) {
                LogError("Open USB COM port failed");
                break;
            }
            host_.Log("Open USB COM port");
            // The re-opened port starts with no subscriptions.
            SubscribeReplies();
            break;
        case 15:
            host_.Log("Ping USB COM port");
            break;
        case 16:
            SendBlock(ZB_ResetCmd, 0, 0, 0, nullptr, 0);
            host_.Log("Sent ZEPH Reset");
            break;
        case 17:
            host_.SendCommand("[RESET]\r\n");
            host_.Log("Reset Receiver");
            break;
        default:
            break;
    }
}

void BootLoaderEngine::OnTimer() {
    const int e = ElapsedSeconds();
    switch (state_) {
        case 0:
            host_.SetTimer(0);
            break;
        case 1:
            if (e > 5) {
                longBuffer_ = false;
                SetState(2);
            }
            break;
        case 2:
            if (e <= 3) {
                SendAsciiPing();
                break;
            }
            if (link_ == kSerialBaudChangeable && host_.CurrentBaud() != kHandOverBaud)
                SetPcBaud(kHandOverBaud);
            SetState(3);
            break;
        case 3:
            if (e > 180)
                LogError("Did not receive ping from bootloader");
            else
                SendBlock(ZB_PingCmd, 0, 0, uint32_t(bootIndex_), nullptr, 0);
            break;
        case 4:
            if (baudSettleUntilMs_ >= 0) {
                if (clock_.NowMs() >= baudSettleUntilMs_) SetState(5);
                break;
            }
            if (e > 5) LogError(FormatString("No reply from Unit at state %d", state_));
            break;
        case 8:
        case 17:
            if (e > 5) LogError(FormatString("No reply from Unit at state %d", state_));
            break;
        case 5:
            if (e > 5)
                LogError("Cann't ping at new baud rate");
            else
                SendBlock(ZB_PingCmd, 0, 0, uint32_t(bootIndex_), nullptr, 0);
            break;
        case 6:
            if (e > 10) LogError("No reply when waiting for setup");
            break;
        case 7:
            if (e <= 2) break;
            if (retries_ > kMaxRetries) {
                LogError("No reply when downloading data");
                break;
            }
            ++retries_;
            RestartClock();
            ResendUnacknowledged();
            break;
        case 9:
            if (e > 5 * (eraseWaits_ + 1))
                OnWaitTimeout(&eraseWaits_, "No reply when erasing",
                              "WARNING: Missed Zeph working msg (wait erase)");
            break;
        case 10:
            if (e > 5 * (writeWaits_ + 1))
                OnWaitTimeout(&writeWaits_, "No reply when writing",
                              "WARNING: Missed Zeph working msg (wait write)");
            break;
        case 11:
            if (target_ != Target::kPio && e > 5)
                LogError("No reply from Unit at state 11");
            else if (e > 2 && link_ != kUsb)
                SetState(16);
            break;
        case 13:
            if (e > 20) SetState(14);
            break;
        case 14:
            if (e > 2) {
                SendPortPing();
                SetState(15);
            }
            break;
        case 15:
            host_.Log("Waiting for Ping Response from USB Port");
            if (e > 30) {
                LogError("Timeout waiting for ping response from USB Port");
            } else {
                host_.Log("Sending Ping to from USB Port");
                SendPortPing();
            }
            break;
        case 16:
            if (e > 5) {
                // The reset went unanswered; the receiver is reset by command as after a cancel.
                host_.SendCommand("[RESET]\r\n");
                host_.Log("Reset Receiver");
                Finish();
            }
            break;
        default:
            break;
    }
}

void BootLoaderEngine::OnWaitTimeout(int* waits, const char* errorText, const char* warning) {
    ++*waits;
    if (retries_ > kMaxRetries) {
        LogError(errorText);
        return;
    }
    ++retries_;
    host_.Log(warning);
    RestartClock();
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
        if (state_ == 2 && words.size() >= 2 && words[0] == "PING" && words[1] == "NAV_PROG") {
            if (link_ == kSerialBaudChangeable && host_.CurrentBaud() != kHandOverBaud)
                SetPcBaud(kHandOverBaud);
            SetState(3);
        }
        return;
    }
    if (name == "[VERSION]") {
        if (state_ == 1) {
            ApplyVersionRule(text);
            SetState(2);
        }
        return;
    }
    if (name == "[PING]" || name == "[PIOPING]") {
        OnPortReply(text);
        return;
    }
    if (name == "[OK]") {
        const std::vector<std::string> words = SplitReplyWords(text);
        if (state_ == 17 && !words.empty() && words[0] == "RESET") {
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
    if (link_ == kEthernet) reader_.SetBlockThreshold(kLongThreshold);
    if (word == "BT") {
        link_ = kBluetooth;
        LogError("Can't load through Bluetooth Virtual COM port!");
        return;
    }
    if (link_ == kUsb && state_ == 15) {
        Finish();
    } else if (target_ == Target::kPio && state_ != 0) {
        SetState(6);
    }
}

void BootLoaderEngine::ApplyVersionRule(const std::string& text) {
    host_.LogRaw(">[VERSION]" + text);
    longBuffer_ = BootVersionTakesLongBlocks(text, 1450);
}

void BootLoaderEngine::AcknowledgeSlots(const BootLoadReply& reply) {
    for (int i = 0; i < window_; ++i) {
        BootLoadWindowSlot& slot = slots_[size_t(i)];
        if (state_ != 7)
            slot.acknowledged = true;
        else if (reply.address == slot.address && (reply.count != 1 || reply.data == slot.sequence))
            slot.acknowledged = true;
    }
}

bool BootLoaderEngine::RefusalStops(const BootLoadReply& reply, uint8_t awaited) {
    if (reply.Ok() || reply.function != awaited) return false;
    const char* title = BootLoaderErrorTitle(reply.address);
    if (title != nullptr) LogError(title);
    return true;
}

void BootLoaderEngine::OnBootLoadReply(const BootLoadReply& reply) {
    AcknowledgeSlots(reply);
    const bool pingAnswered =
        reply.function == ZB_PingRep && reply.Ok() && reply.address == uint32_t(bootIndex_);
    switch (state_) {
        case 3:
            if (RefusalStops(reply, ZB_PingRep) || !pingAnswered) break;
            if (link_ == kSerialBaudChangeable && options_.chosenBaud != host_.CurrentBaud() &&
                options_.chosenBaud > 0)
                SetState(4);
            else
                SetState(6);
            break;
        case 4:
            if (RefusalStops(reply, ZB_BaudRep) || reply.function != ZB_BaudRep) break;
            if (baudSettleUntilMs_ >= 0) break;  // the PC's port is already changing
            if (link_ == kSerialBaudChangeable) {
                // The receiver answers at the new speed only after a pause; the timer ends it,
                // so the UI thread never waits here.
                SetPcBaud(options_.chosenBaud);
                baudSettleUntilMs_ = clock_.NowMs() + kBaudSettleMs;
                host_.SetTimer(kBaudSettleMs);
            } else {
                SetState(6);
            }
            break;
        case 5:
            if (!RefusalStops(reply, ZB_PingRep) && pingAnswered) SetState(6);
            break;
        case 6:
            if (RefusalStops(reply, ZB_SetupRep) || reply.function != ZB_SetupRep) break;
            reader_.Reset();
            host_.SetStatus("Downloading data...");
            host_.Log("Now loading...");
            SetState(7);
            break;
        case 7:
            if (!RefusalStops(reply, ZB_LoadRep) && reply.function == ZB_LoadRep) SetState(7);
            break;
        case 8:
            if (!RefusalStops(reply, ZB_ChkCrcRep) && reply.function == ZB_ChkCrcRep) SetState(9);
            break;
        case 9:
            if (reply.function == ZB_EraseRep) {
                SetState(10);
            } else if (reply.function == ZB_Working) {
                host_.Log("Received Zeph working msg (wait erase)");
                RestartClock();
            }
            break;
        case 10:
            if (reply.function == ZB_Working) {
                host_.Log("Received Zeph working msg (wait write)");
                RestartClock();
            } else if (!RefusalStops(reply, ZB_WriteFRep) && reply.function == ZB_WriteFRep) {
                SetState(target_ == Target::kPio && link_ == kUsb ? 13 : 11);
            }
            break;
        case 11:
            if (reply.function == ZB_ResetRep) {
                Finish();
            }
            break;
        default:
            break;
    }
}

void BootLoaderEngine::Finish() {
    Stop();
    host_.ShowMessage("Load successfully!", LoaderHost::Icon::kInformation);
    host_.UnsubscribeKeywords();
    host_.EndDialog(LoaderHost::Outcome::kOk);
}

void BootLoaderEngine::FillWindow() {
    int last = -1;
    for (int i = 0; i < window_ && !imageEnded_; ++i) {
        if (!slots_[size_t(i)].acknowledged) continue;
        last = reader_.ReadSRecordDataBlock(image_, *block_);
        if (last == SRecordReader::RS_ERR) {
            LogError(reader_.GetError());
            return;
        }
        if (last == SRecordReader::RS_EOF) {
            imageEnded_ = true;
            break;
        }
        SendBlock(ZB_LoadCmd, sequence_, block_->count, block_->startAddress, block_->data, i);
        sequence_ = sequence_ == 255 ? 1 : uint8_t(sequence_ + 1);
        bytesSent_ += block_->count;
    }
    if (last == SRecordReader::RS_OK) {
        retries_ = 0;
        const uint32_t span = highestAddress_ - lowestAddress_;
        if (span != 0) host_.SetProgress(int(uint64_t(bytesSent_) * 100 / span));
        host_.SetStatus(
            FormatString("Downloading data %u of %u bytes...", unsigned(bytesSent_), unsigned(span + 1)));
    }
    // The CRC check waits until the boot loader holds every block.
    if (imageEnded_ && WindowAcknowledged()) SetState(8);
}

bool BootLoaderEngine::WindowAcknowledged() const {
    return std::all_of(slots_.begin(), slots_.begin() + window_,
                       [](const BootLoadWindowSlot& s) { return s.acknowledged; });
}

void BootLoaderEngine::ResendUnacknowledged() {
    for (int i = 0; i < window_; ++i) {
        const BootLoadWindowSlot& slot = slots_[size_t(i)];
        if (slot.acknowledged) continue;
        if (!host_.SendBytes(slot.frame)) host_.Log("Error: could not write to the receiver port");
        host_.Log("Sent ZEPH data: retry");
    }
}

void BootLoaderEngine::SendBlock(uint8_t function, uint8_t pass, uint32_t count, uint32_t address,
                                 const uint8_t* data, int slot) {
    BootLoadBlock block;
    block.function = function;
    block.pass = pass;
    block.count = count;
    block.address = address;
    block.data = data;
    block.dataSize = count;
    std::vector<uint8_t> body;
    std::string error;
    if (!block.BuildBody(false, &body, &error)) {
        LogError(error);
        return;
    }
    BootLoadWindowSlot& stored = slots_[size_t(slot)];
    stored.frame = BuildUploadFrame(target_ == Target::kPio ? kBootLoadPioKeyword : kBootLoadKeyword, body);
    stored.address = address;
    stored.sequence = pass;
    stored.acknowledged = false;
    if (!host_.SendBytes(stored.frame)) host_.Log("Error: could not write to the receiver port");
}

void BootLoaderEngine::SendAsciiPing() {
    host_.SendCommand(FormatString("[BOOTLOADA]PING,%s\r\n", BootName()));
    host_.Log(std::string("Sent ZEPH ping ASCII to ") + BootName());
}

void BootLoaderEngine::SendPortPing() {
    const std::vector<uint8_t> ping =
        target_ == Target::kPio
            ? std::vector<uint8_t>{'[', 'P', 'I', 'O', 'P', 'I', 'N', 'G', ']', '\r', '\n'}
            : std::vector<uint8_t>{'[', 'P', 'I', 'N', 'G', ']', '\r', '\n'};
    if (!host_.SendBytes(ping)) host_.Log("Error: could not write to the receiver port");
    host_.Log("Sent Ping Port");
}

std::string BootLoaderEngine::SerialConfig(int baud) const {
    return FormatString("%s,%d,%c,ZEPH,0,0", options_.portName.c_str(), baud,
                        char(std::toupper(static_cast<unsigned char>(options_.parityLetter))));
}

void BootLoaderEngine::SetPcBaud(int baud) {
    host_.Log(FormatString("Set Baudrate to %d", baud));
    if (!host_.ReconfigurePort(SerialConfig(baud), baud)) host_.Log("Error: could not set the port speed");
}

void BootLoaderEngine::Stop() {
    host_.SetStatus(" ");
    host_.SetProgress(0);
    state_ = 0;
    ++entries_;
    host_.SetTimer(0);
    CloseImage();
    if (link_ == kSerialBaudChangeable && originalBaud_ > 0 && host_.CurrentBaud() != originalBaud_)
        SetPcBaud(originalBaud_);
}

void BootLoaderEngine::LogError(const std::string& text) {
    Stop();
    host_.Log("Error: " + text);
}

void BootLoaderEngine::Cancel() {
    if (state_ >= 4) {
        SetState(17);
        return;
    }
    Stop();
    host_.UnsubscribeKeywords();
    host_.EndDialog(LoaderHost::Outcome::kCancel);
}
