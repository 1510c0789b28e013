#include "loaders/UnifileTransferPhase.h"

#include "loaders/BootLoadFunction.h"
#include "loaders/BootLoadFunctionNames.h"
#include "loaders/UnifileBlockNotBuilt.h"
#include "message/TextHelpers.h"

namespace {

using enum UnifileState::Id;
using enum UnifileState::Event;
using enum UnifileBoardLink::Kind;
using enum UnifileBoardLink::Board;

// Long blocks over a serial or USB link; over the network they stay at the protocol's long size.
constexpr int kLongSerialBlockThreshold = 1936;

}  // namespace

UnifileTransferPhase::UnifileTransferPhase(UnifileSequence& sequence, UnifileBoardLink& link,
                                           UnifileTrace& trace, UnifileDownloadHost& host, const Clock& clock)
    : UnifilePhaseParts(sequence, link, trace, host),
      states_(*this, Rows(), clock),
      protocol_(host, *this) {}

void UnifileTransferPhase::StartImage(FILE* file, uint32_t minAddress, uint32_t maxAddress,
                                      int packetsPerWindow) {
    file_ = file;
    minAddress_ = minAddress;
    maxAddress_ = maxAddress;
    if (GetSoftwareType(minAddress_) == int(kPingBootBlockOne)) {
        pingSwType_ = kPingBootBlockTwo;
        trace_.StateMachine(FormatString(
            "InitializeStateMachine m_nMinAddr (0x%X) == ST_Bootblock1, m_ePingSwType = ST_Bootblock2",
            unsigned(minAddress_)));
    } else {
        pingSwType_ = kPingBootBlockOne;
        trace_.StateMachine(FormatString(
            "InitializeStateMachine m_nMinAddr (0x%X) != ST_Bootblock1, m_ePingSwType = ST_Bootblock1",
            unsigned(minAddress_)));
    }
    if (link_.IsSerial())
        trace_.StateMachine(
            FormatString("InitializeStateMachine Current working Baud Rate %d", link_.WorkingBaud()));
    loadDataRetries_ = 0;
    longBuffer_ = true;
    protocol_.StartImage(link_.Target() == kPio, packetsPerWindow, 0);
}

// ---- entry actions ----

void UnifileTransferPhase::EnterWaitVersion() {
    trace_.StateMachine(
        "RunStateMachine ZephWaitVersion Sending G5 level Version command to detect Boot Loader 1 or 2");
    if (GetSoftwareType(minAddress_) == kPingBootBlockOne) {
        host_.SendCommand("[VERSION]BOOT2\r\n");
        trace_.User("Send G5 VERSION BOOT2");
    } else {
        host_.SendCommand("[VERSION]BOOT1\r\n");
        trace_.User("Send G5 VERSION BOOT1");
    }
}

void UnifileTransferPhase::EnterWaitPingBootloadA() {
    if (!longBuffer_) {
        reader_.SetBlockThreshold(BootLoadProtocol::kShortBlockThreshold);
        trace_.StateMachine(FormatString("RunStateMachine ZephWaitPingBootloadA Using buffer size of %u",
                                         unsigned(BootLoadProtocol::kShortBlockThreshold)));
    } else if (link_.IsEthernet()) {
        reader_.SetBlockThreshold(BootLoadProtocol::kLongBlockThreshold);
        trace_.StateMachine(
            FormatString("RunStateMachine ZephWaitPingBootloadA Using Ethernet, buffer size is %u",
                         unsigned(BootLoadProtocol::kLongBlockThreshold)));
    } else {
        reader_.SetBlockThreshold(kLongSerialBlockThreshold);
        trace_.StateMachine(
            FormatString("RunStateMachine ZephWaitPingBootloadA Not using Ethernet, buffer size is %u",
                         unsigned(kLongSerialBlockThreshold)));
    }
    if (link_.Target() == kPio) {
        trace_.StateMachine(
            "RunStateMachine ZephWaitPingBootloadA Target is PIO going to ZephWaitPingBootloadB");
        sequence_.ChangeState(kWaitPingBootloadB);
    } else {
        trace_.StateMachine(
            "RunStateMachine ZephWaitPingBootloadA Target is not PIO Send BOOTLOADA PING Boot [1 2 NAV]");
        SendBootLoadAPing();
    }
}

void UnifileTransferPhase::EnterWaitPingBootloadB() {
    trace_.StateMachine("Run State Machine - ZephWaitPingBootloadB: SendZephPing");
    SendZephPing();
}

void UnifileTransferPhase::EnterWaitBaud() {
    trace_.StateMachine(FormatString("Run State Machine - ZephWaitBaud: negotiate baud rate change to %d",
                                     link_.RequestedBaud()));
    protocol_.SendBaud(uint32_t(link_.RequestedBaud()));
    trace_.User("Sent Baud Rate Request");
}

void UnifileTransferPhase::EnterWaitPingBaud() {
    trace_.StateMachine("Run State Machine - ZephWaitPingBaud: SendZephPing");
    SendZephPing();
}

void UnifileTransferPhase::EnterWaitSetup() {
    trace_.StateMachine(FormatString("Run State Machine - ZephWaitSetup: Send setup for min 0x%X max 0x%X",
                                     unsigned(minAddress_), unsigned(maxAddress_)));
    protocol_.SendSetup(minAddress_, maxAddress_);
    trace_.User("Sent Setup Request");
}

void UnifileTransferPhase::EnterWaitLoadData() {
    trace_.StateMachine("Run State Machine - ZephWaitLoadData: SendZephDownload");
    SendZephDownload();
}

void UnifileTransferPhase::EnterWaitChkCrc() {
    trace_.StateMachine("Run State Machine - ZephWaitChkCrc: Send BOOTLOADB ZB_ChkCrcCmd");
    protocol_.SendCheckCrc();
    trace_.User("Sent Check CRC request");
}

void UnifileTransferPhase::EnterWaitErase() {
    trace_.StateMachine("Run State Machine - ZephWaitErase: Send BOOTLOADB ZB_ProgCmd");
    protocol_.SendProgramFlash();
    trace_.User("Sent Program Flash Request");
    host_.SetStatus("Erasing Flash...");
    if (link_.Target() == kPio) {
        trace_.StateMachine(
            "Run State Machine - ZephWaitErase: m_nTarget == PIO - going to ZephWaitWrite; the PIO doesn't "
            "reply with Erase response");
        sequence_.Move(kWaitWrite);
    }
}

void UnifileTransferPhase::EnterWaitWrite() {
    trace_.StateMachine("Run State Machine - ZephWaitWrite: Writing to Flash");
    trace_.User("Writing to Flash");
    host_.SetStatus("Writing to Flash...");
}

void UnifileTransferPhase::EnterWaitReset() {
    if (link_.Target() == kPio) return;
    trace_.StateMachine("Run State Machine - ZephWaitReset not PIO, Send BOOTLOADB ZB_ResetCmd");
    protocol_.SendReset();
    trace_.User("Sent Reset Request");
}

void UnifileTransferPhase::EnterWaitPioReset() {
    trace_.StateMachine("Run State Machine - ZephWaitPIOReset: sending BOOTLOADB Reset command");
    protocol_.SendReset();
    trace_.User("Sent Reset Request");
}

// ---- ticks and time-outs ----

void UnifileTransferPhase::LoadDataTick(int t) {
    if (t < 4) {
        if (t <= 1)
            trace_.User(FormatString("Waiting %d seconds for reply to Load Data Packet", 3));
        else
            host_.SetStatus(
                FormatString("Waiting %u seconds (of %u) for reply to Load Data Packet, retry %u of %u",
                             unsigned(t), 3u, unsigned(loadDataRetries_), unsigned(kMaxLoadDataRetries)));
    } else if (loadDataRetries_ < kMaxLoadDataRetries) {
        ++loadDataRetries_;
        sequence_.RestartClock();
        protocol_.ResendUnacknowledged();
    } else {
        trace_.User(
            FormatString("Timeout expired after %u seconds waiting for reply to DATA LOAD, retries exhausted",
                         unsigned(t)));
        sequence_.Fatal();
    }
}

void UnifileTransferPhase::ResetTick(int t) {
    if (t < 20) return;
    // The I/O board restarts by itself: a late tick still moves on rather than waiting forever.
    if (t <= 30 || link_.Target() == kPio) {
        trace_.User(
            FormatString("Timeout expired after %u seconds (of %u) waiting for GNSSS Board to reply "
                         "to Reset, sending PIO Reset",
                         unsigned(t), 20u));
        trace_.StateMachine("Going to ZephWaitPIOReset");
        sequence_.GoTo(kWaitPioReset);
    } else {
        trace_.User(FormatString("Timeout expired after %u seconds (of %u) waiting for reply to Reset",
                                 unsigned(t), 30u));
        sequence_.Fatal();
    }
}

void UnifileTransferPhase::UseShortBlocks() {
    longBuffer_ = false;
    reader_.SetBlockThreshold(BootLoadProtocol::kShortBlockThreshold);
    sequence_.ChangeState(kWaitPingBootloadA);
}

void UnifileTransferPhase::BootPingAfterNav() {
    if (link_.LinkKind() == kCom && link_.WorkingBaud() != UnifileBoardLink::kHandOverBaud) {
        trace_.User(FormatString("Switching baud rate from %d to %d", link_.WorkingBaud(),
                                 UnifileBoardLink::kHandOverBaud));
        link_.SetBaudRate(UnifileBoardLink::kHandOverBaud);
        sequence_.RestartClock();
    } else {
        trace_.User("Sending PING Boot");
        sequence_.RestartClock();
        sequence_.ChangeState(kWaitPingBootloadB);
    }
}

// ---- senders ----

void UnifileTransferPhase::SendBootLoadAPing() {
    const bool bootOne = pingSwType_ == kPingBootBlockOne;
    link_.SendText(bootOne ? "[BOOTLOADA]PING,BOOT1\r\n" : "[BOOTLOADA]PING,BOOT2\r\n");
    trace_.StateMachine(bootOne ? "Sent [BOOTLOADA]PING BOOT1" : "Sent [BOOTLOADA]PING BOOT2");
}

void UnifileTransferPhase::SendZephPing() {
    protocol_.SendPing(pingSwType_);
    const int state = sequence_.CurrentState();
    trace_.User(state == kWaitPingBootloadA   ? "Sent PING"
                : state == kWaitPingBootloadB ? "Sent PING BOOT"
                : state == kWaitPingBaud      ? "Sent PING BAUD"
                                              : "Sent PING (possibly invalid)");
}

void UnifileTransferPhase::ResendCheckCrc() {
    protocol_.SendCheckCrc();
    trace_.User("After Timeout, Sent Check CRC request");
}

void UnifileTransferPhase::SendZephDownload() {
    switch (protocol_.FillWindow(file_, reader_)) {
        case BootLoadProtocol::Fill::kSent:
            loadDataRetries_ = 0;
            protocol_.ShowProgress(minAddress_, maxAddress_);
            break;
        case BootLoadProtocol::Fill::kLastInFlight:
            // The image's last blocks may have gone out in this very fill.
            protocol_.ShowProgress(minAddress_, maxAddress_);
            break;
        case BootLoadProtocol::Fill::kImageEnded:
            protocol_.ShowProgress(minAddress_, maxAddress_, true);
            trace_.LoadData("SendZephDownload result == RS_EOF");
            trace_.StateMachine("SendZephDownload result == RS_EOF - going to ZephWaitChkCrc");
            sequence_.GoTo(kWaitChkCrc, kGotEof);
            break;
        case BootLoadProtocol::Fill::kReadError: {
            // A file that cannot be read stays unreadable: no check of a broken image, no retry.
            std::string reason = reader_.GetError();
            while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r')) reason.pop_back();
            sequence_.LoadError(reason);
            break;
        }
        case BootLoadProtocol::Fill::kNoneFree:
        case BootLoadProtocol::Fill::kNotBuilt:
            break;
    }
}

void UnifileTransferPhase::BlockNotBuilt(const BootLoadBlock& block, const std::string&) {
    trace_.Error(UnifileBlockNotBuiltText(block));
}

void UnifileTransferPhase::WriteFailed() { trace_.Error("Could not write to the receiver port"); }

void UnifileTransferPhase::BlockSent(uint8_t function, uint8_t pass, uint32_t count, uint32_t address,
                                     int slot) {
    trace_.StateMachine(link_.Target() == kPio ? "Sending [BOOTLOADPIOB] m_nTarget == PIO"
                                               : "Sending [BOOTLOADB] m_nTarget != PIO");
    const std::string line =
        FormatString("-->> %s address %X func %u pass %u count %u index %u - ", protocol_.Keyword(),
                     unsigned(address), unsigned(function), unsigned(pass), unsigned(count), unsigned(slot)) +
        BootLoadSendName(function);
    if (function == ZB_LoadCmd)
        trace_.LoadData(line);
    else
        trace_.StateMachine(line);
}

void UnifileTransferPhase::BlockResent(int slot, const BootLoadWindowSlot& kept) {
    trace_.LoadData(FormatString("Re-Sending idx %d address 0x%X len %d", slot, unsigned(kept.address),
                                 int(kept.frame.size())));
}

int UnifileTransferPhase::GetSoftwareType(uint32_t address) {
    if (address == kBootBlockOne) {
        trace_.StateMachine(FormatString("GetSoftwareType for 0x%X = boot block 1", unsigned(address)));
        return int(kPingBootBlockOne);
    }
    if (address == kBootBlockTwo) {
        trace_.StateMachine(FormatString("GetSoftwareType for 0x%X = boot block 2", unsigned(address)));
        return int(kPingBootBlockTwo);
    }
    trace_.StateMachine(FormatString("GetSoftwareType for 0x%X = nav program", unsigned(address)));
    return kNavProgram;
}
