#include "loaders/GeoidLoaderEngine.h"

#include <algorithm>

#include "loaders/BootLoadFunction.h"
#include "loaders/BulkLoadBody.h"
#include "loaders/BulkLoadReply.h"
#include "loaders/UploadFrame.h"
#include "message/TextHelpers.h"

const char* const GeoidLoaderEngine::kEndNotConfirmed =
    "The receiver did not confirm the end of the load.\n"
    "The table may not have been stored, and the receiver was not restarted.";

GeoidLoaderEngine::GeoidLoaderEngine(GeoidTableData table, std::string versionText, bool restartAfterLoad,
                                     LoaderHost& host)
    : table_(std::move(table)),
      versionText_(std::move(versionText)),
      restartAfterLoad_(restartAfterLoad),
      host_(host) {}

void GeoidLoaderEngine::Log(const std::string& text) { host_.LogRaw(text + "\r\n"); }

void GeoidLoaderEngine::Start() {
    host_.SetProgress(0);
    Log(versionText_);
    host_.SubscribeKeywords(keywords_);
    framesSent_ = 0;
    bytesSent_ = 0;
    running_ = true;
    SendStep(BulkLoadReply::kSetup);
}

bool GeoidLoaderEngine::SendFrame(const std::vector<uint8_t>& body) {
    lastFrame_ = BuildUploadFrame(kBulkLoadKeyword, body);
    if (host_.SendBytes(lastFrame_)) return true;
    Log("Error: could not write to the receiver port");
    return false;
}

void GeoidLoaderEngine::SendStep(int step) {
    const uint8_t type = table_.TableType();
    if (step == BulkLoadReply::kSetup) {
        SendFrame(BulkLoadBody::Setup(type, table_.FrameCount(), table_.TotalBytes(), table_.Name(),
                                      table_.Description()));
        phase_ = kAwaitSetup;
        Log("Send [LOADBULKB]Setup");
    } else if (step == BulkLoadReply::kData) {
        ++framesSent_;
        const std::span<const uint8_t> data = table_.Frame(framesSent_);
        SendFrame(BulkLoadBody::Data(type, uint16_t(framesSent_), data.data(), data.size()));
        bytesSent_ += uint32_t(data.size());
        // The bar shows what the status line says, not what the receiver has acknowledged.
        host_.SetProgress(int(uint64_t(bytesSent_) * 100 / std::max<uint32_t>(table_.TotalBytes(), 1)));
        host_.SetStatus(
            FormatString("Downloading data %d of %d bytes...", int(bytesSent_), int(table_.TotalBytes())));
        phase_ = 0;
        Log("Send [LOADBULKB]Data");
    } else {
        SendFrame(BulkLoadBody::DataEnd(type, table_.CheckValue()));
        phase_ = kAwaitDataEnd;
        Log("Send [LOADBULKB]Data_End");
    }
    host_.SetTimer(kReplyTimeoutMs);
}

void GeoidLoaderEngine::OnTimer() {
    if (!running_) {
        host_.SetTimer(0);
        return;
    }
    if (phase_ == kAwaitSetup) {
        Log("Error: No response from receiver to setup command");
        Reset();
    } else if (phase_ == kAwaitDataEnd) {
        // The receiver may still be writing the table: it is not reset, and the window stays for
        // the user to close.
        Log("Error: No response from receiver to Data_End command");
        Reset();
        host_.SetStatus("End of load not confirmed");
        host_.ShowMessage(kEndNotConfirmed, LoaderHost::Icon::kWarning);
    } else if (phase_ < kMaxResends) {
        ++phase_;
        Log("Send [LOADBULKB]Data - retry");
        if (!host_.SendBytes(lastFrame_)) Log("Error: could not write to the receiver port");
    } else {
        Log("Undefined Error from receiver");
        Reset();
    }
}

void GeoidLoaderEngine::OnPacket(const std::string& name, const uint8_t* data, size_t size) {
    if (size < name.size()) return;
    if (name == "[??]") {
        std::string line(reinterpret_cast<const char*>(data), size);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        Log(line);
    } else if (name == kBulkLoadKeyword && running_) {
        OnReply(data + name.size(), size - name.size());
    }
}

void GeoidLoaderEngine::OnReply(const uint8_t* body, size_t size) {
    BulkLoadReply reply;
    if (!reply.Decode(body, size) || reply.tableType != table_.TableType()) return;
    if (reply.kind == BulkLoadReply::kAck) {
        OnAcknowledged(reply.step, reply.frameNumber);
        return;
    }
    host_.SetTimer(0);
    if (reply.kind == BulkLoadReply::kNak) {
        Log(BulkLoadReply::NakText(reply.errorType));
        if ((reply.step == BulkLoadReply::kData || reply.step == BulkLoadReply::kDataEnd) &&
            reply.errorType == 1)
            Log(FormatString("Last valid frame = %d", int(reply.lastValidFrame)));
    } else {
        Log(FormatString("Error: Unknown sub ID %d", int(reply.kind)));
    }
    Reset();
}

void GeoidLoaderEngine::OnAcknowledged(uint8_t step, uint32_t frameNumber) {
    const bool awaitingData = phase_ >= 0;
    // A late or repeated answer to an earlier step or frame leaves the current wait running.
    if ((step == BulkLoadReply::kSetup && phase_ != kAwaitSetup) ||
        (step == BulkLoadReply::kData && (!awaitingData || frameNumber != uint32_t(framesSent_))) ||
        (step == BulkLoadReply::kDataEnd && phase_ != kAwaitDataEnd))
        return;
    host_.SetTimer(0);
    switch (step) {
        case BulkLoadReply::kSetup:
            framesSent_ = 0;
            bytesSent_ = 0;
            Log("ACK: Setup");
            SendStep(BulkLoadReply::kData);
            break;
        case BulkLoadReply::kData:
            Log(FormatString("ACK: Data @ frame=%d", int(frameNumber)));
            SendStep(framesSent_ < table_.FrameCount() ? BulkLoadReply::kData : BulkLoadReply::kDataEnd);
            break;
        case BulkLoadReply::kDataEnd:
            Succeed();
            break;
        default:
            Log(FormatString("Error: Unknown sub_id_acked %d", int(step)));
            Reset();
            break;
    }
}

void GeoidLoaderEngine::Succeed() {
    host_.SetProgress(100);
    if (restartAfterLoad_) {
        host_.SendCommand("[RESET]\r\n");
        host_.ShowMessage("Load successful!", LoaderHost::Icon::kInformation);
    } else {
        host_.ShowMessage(
            "Load successful!\nYou must restart the receiver for new " + table_.Name() + " to take effect",
            LoaderHost::Icon::kInformation);
    }
    Reset();
    host_.UnsubscribeKeywords();
    host_.EndDialog(LoaderHost::Outcome::kOk);
}

void GeoidLoaderEngine::Reset() {
    running_ = false;
    host_.SetProgress(0);
    host_.SetStatus("");
    host_.SetTimer(0);
    framesSent_ = 0;
    bytesSent_ = 0;
}

void GeoidLoaderEngine::Cancel() {
    host_.UnsubscribeKeywords();
    Reset();
    host_.EndDialog(LoaderHost::Outcome::kCancel);
}
