#include "loaders/BootLoadTransfer.h"

#include <utility>

#include "loaders/BootLoadFunction.h"

namespace {

using T = BootLoadTransfer;
using S = BootLoadStep;
using WaitKind = LoaderTimeLimit::Kind;

}  // namespace

const BootLoadTransfer::Table::Row BootLoadTransfer::kStateRows[] = {
    {.state = S::kWaitSetupReply,
     .enter = &T::EnterSetup,
     .reply = ZB_SetupRep,
     .onReply = &T::OnSetupReply,
     .wait = {WaitKind::kDeadline, 10, "No reply when waiting for setup"},
     .timedOut = &T::StopOnTimeOut},
    {.state = S::kWaitLoadReply,
     .enter = &T::FillWindow,
     .reply = ZB_LoadRep,
     .onReply = &T::OnLoadReply,
     .wait = {WaitKind::kResendWait, 2, "No reply when downloading data"},
     .resend = &T::ResendBlocks,
     .timedOut = &T::StopOnTimeOut},
    {.state = S::kWaitCrcReply,
     .enter = &T::EnterCrc,
     .reply = ZB_ChkCrcRep,
     .onReply = &T::OnCrcReply,
     .wait = {WaitKind::kDeadline, 5},
     .timedOut = &T::StopWithNoReply},
};

BootLoadTransfer::BootLoadTransfer(BootLoadSetup& setup, BootLoadProtocol& protocol, LoaderHost& host,
                                   BootLoadSequence& sequence, const Clock& clock)
    : BootLoadPhaseTable(*this, kStateRows, sequence, clock),
      setup_(setup),
      protocol_(protocol),
      host_(host) {}

bool BootLoadTransfer::TakeImage() {
    if (image_) return true;
    host_.Log(FormatString("Process input hex file: %s", setup_.options.path.c_str()));
    if (!scan_.error.empty()) sequence_.LogError(scan_.error);
    if (!scan_.file) return false;
    image_ = std::move(scan_.file);
    setup_.lowestAddress = scan_.lowestAddress;
    setup_.highestAddress = scan_.highestAddress;
    return true;
}

void BootLoadTransfer::EnterSetup() {
    protocol_.SendSetup(setup_.lowestAddress, setup_.highestAddress);
    host_.Log("Sent ZEPH setup");
}

void BootLoadTransfer::OnSetupReply(const BootLoadReply& reply) {
    if (!Answered(reply)) return;
    reader_.Reset();
    host_.SetStatus("Downloading data...");
    host_.Log("Now loading...");
    sequence_.SetState(S::kWaitLoadReply);
}

// Refills the freed slots with a fresh clock.
void BootLoadTransfer::OnLoadReply(const BootLoadReply& reply) {
    if (Answered(reply)) sequence_.SetState(S::kWaitLoadReply);
}

void BootLoadTransfer::FillWindow() {
    reader_.SetBlockThreshold(setup_.blockThreshold);
    switch (protocol_.FillWindow(image_.get(), reader_)) {
        case BootLoadProtocol::Fill::kSent:
            table_.Clock().ClearRetries();
            protocol_.ShowProgress(setup_.lowestAddress, setup_.highestAddress);
            break;
        case BootLoadProtocol::Fill::kLastInFlight:
            // The image's last blocks may have gone out in this very fill.
            protocol_.ShowProgress(setup_.lowestAddress, setup_.highestAddress);
            break;
        case BootLoadProtocol::Fill::kImageEnded:
            protocol_.ShowProgress(setup_.lowestAddress, setup_.highestAddress, true);
            sequence_.SetState(S::kWaitCrcReply);
            break;
        case BootLoadProtocol::Fill::kReadError:
            sequence_.LogError(reader_.GetError());
            break;
        case BootLoadProtocol::Fill::kNoneFree:
        case BootLoadProtocol::Fill::kNotBuilt:
            break;
    }
}

void BootLoadTransfer::ResendBlocks() { protocol_.ResendUnacknowledged(); }

void BootLoadTransfer::EnterCrc() {
    protocol_.SendCheckCrc();
    host_.Log("Sent ZEPH check CRC");
}

void BootLoadTransfer::OnCrcReply(const BootLoadReply& reply) {
    if (Answered(reply)) sequence_.SetState(S::kWaitEraseReply);
}
