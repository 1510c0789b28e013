#include "loaders/BootLoadProtocol.h"

#include <algorithm>
#include <vector>

#include "loaders/BootLoadFunction.h"
#include "loaders/UploadFrame.h"
#include "message/ByteCodec.h"
#include "message/TextHelpers.h"

void BootLoadProtocol::StartImage(bool ioBoard, int windowSize, uint8_t firstPass) {
    ioBoard_ = ioBoard;
    window_.Reset(windowSize, firstPass);
    imageEnded_ = false;
    bytesSent_ = 0;
}

const char* BootLoadProtocol::Keyword() const { return ioBoard_ ? kBootLoadPioKeyword : kBootLoadKeyword; }

void BootLoadProtocol::SendPing(uint32_t softwareType) { Send(ZB_PingCmd, 0, 0, softwareType, nullptr, 0); }

void BootLoadProtocol::SendBaud(uint32_t baud) { Send(ZB_BaudCmd, 0, 0, baud, nullptr, 0); }

void BootLoadProtocol::SendSetup(uint32_t lowestAddress, uint32_t highestAddress) {
    uint8_t highest[4];
    WriteU32LE(highest, highestAddress);
    Send(ZB_SetupCmd, 0, 4, lowestAddress, highest, 0);
}

void BootLoadProtocol::SendCheckCrc() { Send(ZB_ChkCrcCmd, 0, 0, 0, nullptr, 0); }

void BootLoadProtocol::SendProgramFlash() { Send(ZB_ProgCmd, 0, 0, 0, nullptr, 0); }

void BootLoadProtocol::SendReset() { Send(ZB_ResetCmd, 0, 0, 0, nullptr, 0); }

BootLoadProtocol::Fill BootLoadProtocol::FillWindow(FILE* image, SRecordReader& reader) {
    if (imageEnded_) return EndOfImage();
    Fill result = Fill::kNoneFree;
    for (int i = 0; i < window_.Size(); ++i) {
        if (!window_.IsFree(i)) continue;
        SRecordDataBlock block;
        const int read = reader.ReadSRecordDataBlock(image, block);
        if (read == SRecordReader::RS_ERR) return Fill::kReadError;
        if (read == SRecordReader::RS_EOF) {
            imageEnded_ = true;
            return EndOfImage();
        }
        if (!Send(ZB_LoadCmd, window_.NextPass(), block.count, block.startAddress, block.data, i))
            return Fill::kNotBuilt;
        bytesSent_ += block.count;
        result = Fill::kSent;
    }
    return result;
}

BootLoadProtocol::Fill BootLoadProtocol::EndOfImage() const {
    return window_.AllFree() ? Fill::kImageEnded : Fill::kLastInFlight;
}

void BootLoadProtocol::ShowProgress(uint32_t lowestAddress, uint32_t highestAddress, bool imageDone) const {
    const uint32_t span = highestAddress - lowestAddress;
    // A bar given more than its range ignores it.
    if (imageDone)
        host_.SetProgress(100);
    else if (span != 0)
        host_.SetProgress(int(std::min<uint64_t>(uint64_t(bytesSent_) * 100 / span, 100)));
    host_.SetStatus(
        FormatString("Downloading data %u of %u bytes...", unsigned(bytesSent_), unsigned(span + 1)));
}

void BootLoadProtocol::Acknowledge(const BootLoadReply& reply, bool loadingData) {
    if (loadingData)
        window_.AcknowledgeLoad(reply.address, reply.count, reply.data);
    else
        window_.FreeAll();
}

void BootLoadProtocol::ResendUnacknowledged() {
    for (int i = 0; i < window_.Size(); ++i) {
        if (window_.IsFree(i)) continue;
        const BootLoadWindowSlot& kept = window_.Slot(i);
        if (!host_.SendBytes(kept.frame)) report_.WriteFailed();
        report_.BlockResent(i, kept);
    }
}

bool BootLoadProtocol::Send(uint8_t function, uint8_t pass, uint32_t count, uint32_t address,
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
        report_.BlockNotBuilt(block, error);
        return false;
    }
    std::vector<uint8_t> frame = BuildUploadFrame(Keyword(), body);
    const bool written = host_.SendBytes(frame);
    window_.Keep(slot, address, pass, std::move(frame));
    if (!written) report_.WriteFailed();
    report_.BlockSent(function, pass, count, address, slot);
    return true;
}
