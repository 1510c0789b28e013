#include "loaders/BootLoadFlashing.h"

#include "loaders/BootLoadFunction.h"

namespace {

using F = BootLoadFlashing;
using S = BootLoadStep;
using WaitKind = LoaderTimeLimit::Kind;

}  // namespace

const BootLoadFlashing::Table::Row BootLoadFlashing::kStateRows[] = {
    {.state = S::kWaitEraseReply,
     .enter = &F::EnterErase,
     .reply = ZB_EraseRep,
     .onReply = &F::OnEraseReply,
     .wait = {WaitKind::kWorkingWait, 0, "No reply when erasing"},
     .resend = &F::WarnMissedEraseWorking,
     .timedOut = &F::StopOnTimeOut},
    {.state = S::kWaitWriteReply,
     .enter = &F::EnterWrite,
     .reply = ZB_WriteFRep,
     .onReply = &F::OnWriteReply,
     .wait = {WaitKind::kWorkingWait, 0, "No reply when writing"},
     .resend = &F::WarnMissedWriteWorking,
     .timedOut = &F::StopOnTimeOut},
};

BootLoadFlashing::BootLoadFlashing(const BootLoadSetup& setup, BootLoadProtocol& protocol, LoaderHost& host,
                                   BootLoadSequence& sequence, const Clock& clock)
    : BootLoadPhaseTable(*this, kStateRows, sequence, clock),
      setup_(setup),
      protocol_(protocol),
      host_(host) {}

void BootLoadFlashing::EnterErase() {
    table_.Clock().ClearRetries();
    protocol_.SendProgramFlash();
    host_.Log("Sent ZEPH Program Flash");
    host_.SetStatus("Erasing Flash...");
    // The I/O board does not report the erase.
    if (setup_.IoBoard()) table_.Move(S::kWaitWriteReply);
}

void BootLoadFlashing::EnterWrite() {
    table_.Clock().ClearRetries();
    host_.SetStatus("Writing to Flash...");
}

void BootLoadFlashing::WarnMissedEraseWorking() {
    host_.Log("WARNING: Missed Zeph working msg (wait erase)");
}

void BootLoadFlashing::WarnMissedWriteWorking() {
    host_.Log("WARNING: Missed Zeph working msg (wait write)");
}

// The erase's status is not checked.
void BootLoadFlashing::OnEraseReply(const BootLoadReply& reply) {
    if (reply.function == ZB_EraseRep) {
        sequence_.SetState(S::kWaitWriteReply);
    } else if (reply.function == ZB_Working) {
        host_.Log("Received Zeph working msg (wait erase)");
        table_.Clock().Restart();
    }
}

void BootLoadFlashing::OnWriteReply(const BootLoadReply& reply) {
    if (reply.function == ZB_Working) {
        host_.Log("Received Zeph working msg (wait write)");
        table_.Clock().Restart();
    } else if (Answered(reply)) {
        sequence_.SetState(setup_.IoBoard() && setup_.link == BootLoadSetup::kUsb ? S::kWaitUsbClosed
                                                                                  : S::kWaitResetReply);
    }
}
