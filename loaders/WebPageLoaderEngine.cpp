#include "loaders/WebPageLoaderEngine.h"

#include <cctype>

#include "loaders/BootLoadBlock.h"
#include "loaders/BootLoadFunction.h"
#include "loaders/ReceiverPortId.h"
#include "loaders/UploadFrame.h"
#include "message/ByteCodec.h"
#include "message/TextHelpers.h"

WebPageLoaderEngine::WebPageLoaderEngine(std::string folder, uint8_t receiverPortId, Port port,
                                         LoaderHost& host, const Clock& clock)
    : folder_(std::move(folder)), port_(std::move(port)), host_(host), clock_(clock) {
    if (receiverPortId == 7) link_ = kUsb;
    if (receiverPortId == 8) link_ = kBluetooth;
    if (receiverPortId >= 9 && receiverPortId <= 12) link_ = kEthernet;
}

void WebPageLoaderEngine::Start() {
    host_.SubscribeKeywords(keywords_);
    host_.Log("Opening Directory:" + folder_);
    if (!files_.Open(folder_)) {
        host_.ShowMessage(files_.GetErrorText(), LoaderHost::Icon::kError);
        EndWith(LoaderHost::Outcome::kOk);
        return;
    }
    SetState(1);
    ready_ = true;
}

int WebPageLoaderEngine::ElapsedSeconds() const { return int((clock_.NowMs() - entryMs_) / 1000); }

void WebPageLoaderEngine::RestartClock() {
    entryMs_ = clock_.NowMs();
    writeWaits_ = 0;
}

void WebPageLoaderEngine::SetState(int state) {
    state_ = state;
    RestartClock();
    host_.SetTimer(0);
    const int64_t entered = ++entries_;
    EnterState();
    if (entered == entries_ && state_ != 0) host_.SetTimer(1000);
}

void WebPageLoaderEngine::EnterState() {
    switch (state_) {
        case 1:
            pingCount_ = 0;
            SendWebPing();
            break;
        case 2: {
            const int result = files_.NextFile();
            if (result == WebPageFileSet::kLoaded)
                SetState(3);
            else if (result == WebPageFileSet::kEndOfList)
                SetState(6);
            else
                Abandon(files_.GetErrorText());
            break;
        }
        case 3: {
            const WebPageFileSet::CurrentFile& file = *files_.GetCurrentFile();
            const std::string& target = file.targetName;
            SendBlock(WEB_SetupCmd, 0, file.size, reinterpret_cast<const uint8_t*>(target.c_str()),
                      target.size() + 1);
            host_.Log("Sent ZEPH setup for file: " + file.name);
            retries_ = 0;
            break;
        }
        case 4:
            SendChunk();
            break;
        case 5: {
            uint8_t crc[2];
            WriteU16LE(crc, files_.GetCurrentFile()->crc);
            SendBlock(WEB_ChkCrcCmd, 0, 2, crc, 2);
            host_.Log("Sent ZEPH check CRC");
            break;
        }
        case 6:
            SendBlock(WEB_WriteCmd, 0, 0, nullptr, 0);
            host_.SetStatus("Writing to Drive...");
            break;
        case 7:
            SendBlock(WEB_PingCmd, 0, 0, nullptr, 0);
            host_.Log("Sent ZEPH cancel...");
            break;
        case 8:
            if (!host_.ClosePort()) {
                LogError("Close USB COM port failed", true);
                break;
            }
            host_.Log("We must close and re-open the USB port to be able to maintain the connection");
            host_.Log("Closing the USB COM port now, ...Please Stand By");
            host_.SetStatus("Please wait...");
            break;
        case 9:
            if (!host_.OpenPort(
                    FormatString("%s,%d,%c,ZEPH,0,0", port_.name.c_str(), 57600,
                                 char(std::toupper(static_cast<unsigned char>(port_.parityLetter)))))) {
                LogError("Open USB COM port failed", true);
                break;
            }
            host_.Log("Open USB COM port");
            // The re-opened port starts with no subscriptions.
            host_.SubscribeKeywords(keywords_);
            break;
        case 10:
            unitPingCount_ = 0;
            host_.Log("Checking if unit is up...");
            host_.SetStatus("Waiting for unit to restart...");
            break;
        default:
            break;
    }
}

void WebPageLoaderEngine::SendChunk() {
    if (ready_) {
        uint8_t chunk[kChunk];
        const int n = files_.ReadChunk(chunk, kChunk);
        if (n > 0) {
            SendBlock(WEB_DataCmd, 1, uint32_t(n), chunk, size_t(n));
            const WebPageFileSet::CurrentFile& file = *files_.GetCurrentFile();
            host_.SetProgress(files_.GetProgress());
            host_.SetStatus(FormatString("Downloading file: %s, %d of %d bytes...", file.name.c_str(),
                                         int(file.sent), int(file.size)));
        } else {
            SetState(5);
        }
    }
    retries_ = 0;
}

void WebPageLoaderEngine::OnTimer() {
    const int e = ElapsedSeconds();
    switch (state_) {
        case 0:
            host_.SetTimer(0);
            break;
        case 1:
            if (e > 30)
                LogError("Did not receive ping from webloader", true);
            else
                SendWebPing();
            break;
        case 2:
            if (e > 5) LogError("No reply from Unit at state 2", true);
            break;
        case 3:
            if (e > 10) Abandon("No reply when waiting for setup");
            break;
        case 4:
            if (e <= 2) break;
            if (retries_ > kMaxRetries) {
                Abandon("No reply when downloading data");
                break;
            }
            ++retries_;
            RestartClock();
            host_.Log("Sent ZEPH data: retry");
            if (!host_.SendBytes(lastFrame_)) host_.Log("Error: could not write to the receiver port");
            break;
        case 5:
            if (e > 5) Abandon("No reply when waiting for CRC");
            break;
        case 6:
            if (e <= 5 * (writeWaits_ + 1)) break;
            ++writeWaits_;
            if (retries_ > kMaxRetries) {
                Abandon("No reply when writing");
                break;
            }
            ++retries_;
            host_.Log("WARNING: Missed Zeph working msg (wait write)");
            RestartClock();
            break;
        case 7:
            if (e > 2) Stop();
            break;
        case 8:
            if (e > 20) SetState(9);
            break;
        case 9:
            if (e > 2) {
                SendUnitPing();
                SetState(10);
            }
            break;
        case 10:
            if (e > 65)
                LogError("Timeout waiting for ping response from Receiver", true);
            else if (e > 5)
                SendUnitPing();
            break;
        default:
            break;
    }
}

void WebPageLoaderEngine::OnPacket(const std::string& name, const uint8_t* data, size_t size) {
    const std::string text =
        size > name.size()
            ? std::string(reinterpret_cast<const char*>(data) + name.size(), size - name.size())
            : "";
    if (name == kWebLoadKeyword) {
        const bool wasWide = wideCount_;
        WebLoadReply reply;
        if (size <= name.size() || !reply.Decode(data + name.size(), size - name.size(), &wideCount_)) return;
        if (wideCount_ != wasWide) files_.SetLargeFileLimit(wideCount_);
        if (state_ != 4) ready_ = true;
        OnWebReply(reply);
    } else if (name == "[PING]" || name == "[PIOPING]") {
        if (FirstReplyWord(text) == "USB1") link_ = kUsb;
        if (state_ == 10) {
            Stop();
            host_.ShowMessage("Loaded successfully!", LoaderHost::Icon::kInformation);
            EndWith(LoaderHost::Outcome::kOk);
        }
    } else if (name == "[??]") {
        OnRefusalText(text);
    }
}

void WebPageLoaderEngine::OnRefusalText(const std::string& text) {
    size_t i = text.find_first_not_of(' ');
    if (i == std::string::npos || text[i] != ',' || i + 1 >= text.size() || text[i + 1] != '"') return;
    i += 2;
    const size_t end = text.find_first_of(" \t\r\n", i);
    const std::string word = text.substr(i, end == std::string::npos ? std::string::npos : end - i);
    if (word == "Unrecognized")
        LogError(
            "Webload command rejected by receiver.\r\nPlease ensure that the latest QBV firmware has been "
            "loaded",
            true);
}

void WebPageLoaderEngine::OnWebReply(const WebLoadReply& reply) {
    const bool pingAnswer = reply.function == WEB_PingRep || reply.function == WEB_PingRepWide;
    switch (state_) {
        case 1:
            if (!pingAnswer) break;
            if (reply.ok)
                SetState(2);
            else
                LogError(reply.text, true);
            break;
        case 3:
            if (reply.function != WEB_SetupRep) break;
            if (!reply.ok) {
                Abandon(reply.text);
                break;
            }
            host_.SetStatus("Downloading data...");
            host_.Log("Now loading...");
            SetState(4);
            break;
        case 4:
            if (reply.function != WEB_DataRep) break;
            if (!reply.ok) {
                Abandon(reply.text);
                break;
            }
            ready_ = true;
            SetState(4);
            break;
        case 5:
            if (reply.function != WEB_ChkCrcRep) break;
            if (reply.ok) {
                crcFailures_ = 0;
                SetState(files_.HasMoreFiles() ? 2 : 6);
                break;
            }
            if (crcFailures_++ > kMaxCrcFailures) {
                Abandon(reply.text);
                break;
            }
            host_.Log("CRC Failed, Resend File");
            files_.RestartFile();
            SetState(3);
            break;
        case 6:
            if (reply.function != WEB_WriteRep) break;
            if (reply.ok)
                SetState(link_ == kUsb ? 8 : 10);
            else
                Abandon(reply.text);
            break;
        case 7:
            if (pingAnswer) {
                host_.Log("Webpage Download has been canceled...");
                Stop();
            }
            break;
        default:
            break;
    }
}

void WebPageLoaderEngine::SendBlock(uint8_t function, uint8_t pass, uint32_t count, const uint8_t* data,
                                    size_t dataSize) {
    BootLoadBlock block;
    block.function = function;
    block.pass = pass;
    block.count = count;
    block.data = data;
    block.dataSize = dataSize;
    std::vector<uint8_t> body;
    std::string error;
    if (!block.BuildBody(wideCount_, &body, &error)) {
        LogError(error, true);
        return;
    }
    lastFrame_ = BuildUploadFrame(kWebLoadKeyword, body);
    ready_ = false;
    if (!host_.SendBytes(lastFrame_)) host_.Log("Error: could not write to the receiver port");
}

void WebPageLoaderEngine::SendWebPing() {
    host_.SetStatus(FormatString("Sent ZEPH ping %u/%u", pingCount_, 30u));
    ++pingCount_;
    SendBlock(WEB_PingCmd, 0, 0, nullptr, 0);
}

void WebPageLoaderEngine::SendUnitPing() {
    static const std::string kPing = "[PIOPING]\r\n";
    if (!host_.SendBytes(std::vector<uint8_t>(kPing.begin(), kPing.end())))
        host_.Log("Error: could not write to the receiver port");
    host_.SetStatus(FormatString("Sent Ping to unit %u/%u", unitPingCount_, 60u));
    ++unitPingCount_;
}

void WebPageLoaderEngine::Stop() {
    host_.SetStatus(" ");
    host_.SetProgress(0);
    state_ = 0;
    ++entries_;
    host_.SetTimer(0);
}

void WebPageLoaderEngine::LogError(const std::string& text, bool stop) {
    if (stop) Stop();
    host_.Log("Error: " + text);
}

void WebPageLoaderEngine::Abandon(const std::string& text) {
    LogError(text, false);
    SetState(7);
}

void WebPageLoaderEngine::EndWith(LoaderHost::Outcome outcome) {
    host_.UnsubscribeKeywords();
    host_.EndDialog(outcome);
}

void WebPageLoaderEngine::Cancel() {
    if (state_ >= 2 && state_ <= 6) {
        SetState(7);
        return;
    }
    Stop();
    EndWith(LoaderHost::Outcome::kCancel);
}
