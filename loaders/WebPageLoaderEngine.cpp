#include "loaders/WebPageLoaderEngine.h"

#include "loaders/BootLoadBlock.h"
#include "loaders/BootLoadFunction.h"
#include "loaders/LoaderSerialConfig.h"
#include "loaders/ReceiverPortId.h"
#include "loaders/UploadFrame.h"
#include "message/ByteCodec.h"
#include "message/TextHelpers.h"

WebPageLoaderEngine::WebPageLoaderEngine(std::string folder, uint8_t receiverPortId, Port port,
                                         LoaderHost& host, const ReceiverLink& link, const Clock& clock)
    : folder_(std::move(folder)),
      port_(std::move(port)),
      host_(host),
      receiverLink_(link),
      table_(*this, StateRows(), clock, kIdle) {
    if (receiverPortId == 7) link_ = kUsb;
    if (receiverPortId == 8) link_ = kBluetooth;
    if (receiverPortId >= 9 && receiverPortId <= 12) link_ = kEthernet;
}

void WebPageLoaderEngine::Start() {
    AddNotifications();
    host_.Log("Opening Directory:" + folder_);
    if (!files_.Open(folder_)) {
        host_.ShowMessage(files_.GetErrorText(), LoaderHost::Icon::kError);
        EndWith(LoaderHost::Outcome::kOk);
        return;
    }
    SetState(kWaitPingReply);
    ready_ = true;
}

void WebPageLoaderEngine::SetState(Step state) {
    host_.SetTimer(0);
    // An entry action that moved on or stopped has set the timer itself.
    if (table_.Enter(state) && State() != kIdle) host_.SetTimer(1000);
}

void WebPageLoaderEngine::EnterPing() {
    pingCount_ = 0;
    SendWebPing();
}

void WebPageLoaderEngine::EnterNextFile() {
    const int result = files_.NextFile();
    if (result == CWebPageFileSet::kLoaded)
        SetState(kWaitSetupReply);
    else if (result == CWebPageFileSet::kEndOfList)
        SetState(kWaitWriteReply);
    else
        Abandon(files_.GetErrorText());
}

void WebPageLoaderEngine::EnterSetup() {
    const CWebPageFileSet::CurrentFile& file = *files_.GetCurrentFile();
    const std::string& target = file.targetName;
    SendBlock(WEB_SetupCmd, 0, file.size, reinterpret_cast<const uint8_t*>(target.c_str()),
              target.size() + 1);
    host_.Log("Sent ZEPH setup for file: " + file.name);
    table_.Clock().ClearRetries();
}

void WebPageLoaderEngine::EnterCrcCheck() {
    uint8_t crc[2];
    WriteU16LE(crc, files_.GetCurrentFile()->crc);
    SendBlock(WEB_ChkCrcCmd, 0, 2, crc, 2);
    host_.Log("Sent ZEPH check CRC");
}

void WebPageLoaderEngine::EnterWrite() {
    SendBlock(WEB_WriteCmd, 0, 0, nullptr, 0);
    host_.SetStatus("Writing to Drive...");
}

void WebPageLoaderEngine::EnterCancel() {
    SendBlock(WEB_PingCmd, 0, 0, nullptr, 0);
    host_.Log("Sent ZEPH cancel...");
}

void WebPageLoaderEngine::EnterUsbClosed() {
    if (!host_.ClosePort()) {
        LogError("Close USB COM port failed", true);
        return;
    }
    host_.Log("We must close and re-open the USB port to be able to maintain the connection");
    host_.Log("Closing the USB COM port now, ...Please Stand By");
    host_.SetStatus("Please wait...");
}

void WebPageLoaderEngine::EnterUsbReopened() {
    if (!host_.OpenPort(LoaderSerialConfig(port_.name, 57600, port_.parityLetter))) {
        LogError("Open USB COM port failed", true);
        return;
    }
    host_.Log("Open USB COM port");
    // The re-opened port starts with no subscriptions.
    host_.SubscribeKeywords(keywords_);
}

void WebPageLoaderEngine::EnterRestart() {
    unitPingCount_ = 0;
    host_.Log("Checking if unit is up...");
    host_.SetStatus("Waiting for unit to restart...");
}

void WebPageLoaderEngine::SendChunk() {
    if (ready_) {
        uint8_t chunk[kChunk];
        const int n = files_.ReadChunk(chunk, kChunk);
        if (n > 0) {
            SendBlock(WEB_DataCmd, 1, uint32_t(n), chunk, size_t(n));
            const CWebPageFileSet::CurrentFile& file = *files_.GetCurrentFile();
            host_.SetProgress(files_.GetProgress());
            host_.SetStatus(FormatString("Downloading file: %s, %d of %d bytes...", file.name.c_str(),
                                         int(file.sent), int(file.size)));
        } else {
            SetState(kWaitCrcReply);
        }
    }
    table_.Clock().ClearRetries();
}

void WebPageLoaderEngine::OnTimer() { table_.Tick(); }

void WebPageLoaderEngine::StopTimer(int) { host_.SetTimer(0); }

void WebPageLoaderEngine::ResendLastFrame() {
    host_.Log("Sent ZEPH data: retry");
    if (!host_.SendBytes(lastFrame_)) host_.Log("Error: could not write to the receiver port");
}

void WebPageLoaderEngine::WarnMissedWriteWorking() {
    host_.Log("WARNING: Missed Zeph working msg (wait write)");
}

void WebPageLoaderEngine::OnRestartTick(int elapsedSeconds) {
    if (elapsedSeconds > 65)
        LogError("Timeout waiting for ping response from Receiver", true);
    else if (elapsedSeconds > 5)
        SendUnitPing();
}

void WebPageLoaderEngine::StopOnTimeOut() { LogError(table_.Current().wait.error, true); }

void WebPageLoaderEngine::AbandonOnTimeOut() { Abandon(table_.Current().wait.error); }

void WebPageLoaderEngine::ReopenUsb() { SetState(kWaitUsbReopened); }

void WebPageLoaderEngine::PingReopenedUnit() {
    SendUnitPing();
    SetState(kWaitRestart);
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
        if (State() != kWaitDataReply) ready_ = true;
        table_.OnReply(reply);
    } else if (name == "[PING]" || name == "[PIOPING]") {
        if (FirstReplyWord(text) == "USB1") link_ = kUsb;
        table_.OnPing();
    } else if (name == "[??]") {
        OnRefusalText(text);
    }
}

void WebPageLoaderEngine::OnUnitUp() {
    Stop();
    host_.SetProgress(100);
    host_.ShowMessage("Loaded successfully!", LoaderHost::Icon::kInformation);
    EndWith(LoaderHost::Outcome::kOk);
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

bool WebPageLoaderEngine::Awaited(const WebLoadReply& reply) const {
    const uint8_t awaited = table_.Current().reply;
    return reply.function == awaited || (awaited == WEB_PingRep && reply.function == WEB_PingRepWide);
}

void WebPageLoaderEngine::OnPingReply(const WebLoadReply& reply) {
    if (!Awaited(reply)) return;
    if (reply.ok)
        SetState(kNextFile);
    else
        LogError(reply.text, true);
}

void WebPageLoaderEngine::OnSetupReply(const WebLoadReply& reply) {
    if (!Awaited(reply)) return;
    if (!reply.ok) {
        Abandon(reply.text);
        return;
    }
    host_.SetStatus("Downloading data...");
    host_.Log("Now loading...");
    SetState(kWaitDataReply);
}

void WebPageLoaderEngine::OnDataReply(const WebLoadReply& reply) {
    if (!Awaited(reply)) return;
    if (!reply.ok) {
        Abandon(reply.text);
        return;
    }
    ready_ = true;
    SetState(kWaitDataReply);
}

void WebPageLoaderEngine::OnCrcReply(const WebLoadReply& reply) {
    if (!Awaited(reply)) return;
    if (reply.ok) {
        crcFailures_ = 0;
        SetState(files_.HasMoreFiles() ? kNextFile : kWaitWriteReply);
        return;
    }
    if (crcFailures_++ > kMaxCrcFailures) {
        Abandon(reply.text);
        return;
    }
    host_.Log("CRC Failed, Resend File");
    files_.RestartFile();
    SetState(kWaitSetupReply);
}

void WebPageLoaderEngine::OnWriteReply(const WebLoadReply& reply) {
    if (!Awaited(reply)) return;
    if (reply.ok)
        SetState(link_ == kUsb ? kWaitUsbClosed : kWaitRestart);
    else
        Abandon(reply.text);
}

void WebPageLoaderEngine::OnCancelReply(const WebLoadReply& reply) {
    if (!Awaited(reply)) return;
    host_.Log("Webpage Download has been canceled...");
    Stop();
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

// The bar stays where the upload stopped, so a failure shows how far it got.
void WebPageLoaderEngine::Stop() {
    host_.SetStatus(" ");
    table_.Leave(kIdle);
    host_.SetTimer(0);
}

void WebPageLoaderEngine::LogError(const std::string& text, bool stop) {
    if (stop) Stop();
    host_.Log("Error: " + text);
}

void WebPageLoaderEngine::Abandon(const std::string& text) {
    LogError(text, false);
    SetState(kWaitCancelReply);
}

bool WebPageLoaderEngine::SerialInputOpen() const { return receiverLink_.GetSerialInputId() >= 0; }

bool WebPageLoaderEngine::NetworkInputOpen() const { return receiverLink_.GetEthernetInputId() >= 0; }

void WebPageLoaderEngine::AddNotifications() {
    host_.SubscribeKeywords(keywords_);
    if (SerialInputOpen()) host_.Log("Added Notification for COMPORT");
    if (NetworkInputOpen()) host_.Log("Added Notification for ETHERNET");
}

void WebPageLoaderEngine::RemoveNotifications() {
    host_.UnsubscribeKeywords();
    if (SerialInputOpen()) host_.Log("Removed Notification for COMPORT");
    if (NetworkInputOpen()) host_.Log("Removed Notification for ETHERNET");
}

void WebPageLoaderEngine::EndWith(LoaderHost::Outcome outcome) {
    RemoveNotifications();
    host_.EndDialog(outcome);
}

void WebPageLoaderEngine::Cancel() {
    if (State() >= kNextFile && State() <= kWaitWriteReply) {
        SetState(kWaitCancelReply);
        return;
    }
    Stop();
    EndWith(LoaderHost::Outcome::kCancel);
}
