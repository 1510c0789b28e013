// The transfer's replies: the boot loaders' blocks and the hand-over and version answers, each
// moving the state machine where it fits.

#include "loaders/BootLoadFunction.h"
#include "loaders/BootLoadFunctionNames.h"
#include "loaders/BootVersionRule.h"
#include "loaders/ReplyWords.h"
#include "loaders/UnifileStateNames.h"
#include "loaders/UnifileTransferPhase.h"
#include "message/TextHelpers.h"

namespace {

using enum UnifileState::Id;
using enum UnifileState::Event;
using enum UnifileBoardLink::Kind;
using enum UnifileBoardLink::Board;

}  // namespace

void UnifileTransferPhase::OnBootLoadA(const std::string& text) {
    if (sequence_.CurrentState() != kWaitPingBootloadA) {
        trace_.Error(FormatString("Received BOOTLOADA in undefined state %d", sequence_.CurrentState()));
        return;
    }
    const std::vector<std::string> words = SplitReplyWords(text);
    if (words.size() < 2) {
        trace_.Error("Received BOOTLOADA with no arguments...skipping this message");
        return;
    }
    if (words[0] != "PING") {
        trace_.Error("Received BOOTLOADA PING NAV_PROG missing PING...skipping this message");
        return;
    }
    if (words[1] != "NAV_PROG") {
        trace_.Error("Received BOOTLOADA PING NAV_PROG missing NAV_PROG...skipping this message");
        return;
    }
    trace_.User("Received BOOTLOADA PING NAV_PROG");
    if (link_.LinkKind() == kCom) {
        trace_.User("Using a variable speed COM Port");
        if (link_.WorkingBaud() != UnifileBoardLink::kHandOverBaud) {
            trace_.User("Changing Baud Rate to match the Boot Loader");
            link_.SetBaudRate(UnifileBoardLink::kHandOverBaud);
        }
    }
    trace_.StateMachine("Received BOOTLOADA PING NAV_PROG - going to ZephWaitPingBootloadB");
    sequence_.GoTo(kWaitPingBootloadB, kGotBootLoadA);
}

void UnifileTransferPhase::OnVersion(const std::string& text) {
    if (sequence_.CurrentState() != kWaitVersion) return;
    trace_.StateMachine("Decode VERSION ZephWaitVersion:");
    longBuffer_ = BootVersionTakesLongBlocks(text, 2000);
    trace_.StateMachine("Decode VERSION going to ZephWaitPingBootloadA");
    sequence_.GoTo(kWaitPingBootloadA, kGotVersion);
}

void UnifileTransferPhase::OnIoBoardPing() {
    if (link_.Target() != kPio) return;
    trace_.StateMachine("DecodePING m_nTarget == PIO");
    sequence_.GoTo(kWaitSetup, kGotPioPing);
}

void UnifileTransferPhase::OnBootLoadReply(const std::string& name, const BootLoadReply& reply) {
    TraceReply(name, reply);
    if (reply.function < 1 || reply.function > 19) {
        trace_.Error(
            FormatString("Unknown or invalid return function code %u :(\n", unsigned(reply.function)));
        return;
    }
    protocol_.Acknowledge(reply, sequence_.CurrentState() == kWaitLoadData);
    if (states_.Owns(sequence_.CurrentState())) states_.OnReply(sequence_.CurrentState(), reply);
}

void UnifileTransferPhase::TraceReply(const std::string& name, const BootLoadReply& reply) {
    const std::string line =
        FormatString("<<-- %s len %u func %u pass %u count %03u address %08X - ", name.c_str(),
                     unsigned(reply.length), unsigned(reply.function), unsigned(reply.pass),
                     unsigned(reply.count), unsigned(reply.address)) +
        BootLoadReceiveName(reply.function) + UnifileStateNamesOf(sequence_.CurrentState()).reply;
    if (reply.function == ZB_LoadCmd || reply.function == ZB_LoadRep)
        trace_.LoadData(line);
    else
        trace_.StateMachine(line);
}

bool UnifileTransferPhase::Expect(const BootLoadReply& reply) {
    const UnifileExpectedReply& expected = states_.Current().reply;
    if (expected.function == 0) return false;
    if (reply.function != expected.function) {
        const std::string text = FormatString(expected.unexpected, expected.function, reply.function);
        if (expected.unexpectedIsError)
            trace_.Error(text);
        else
            trace_.StateMachine(text);
        return false;
    }
    if (reply.Ok()) return true;
    trace_.ReportBootLoaderError(reply.address);
    sequence_.Refused();
    return false;
}

void UnifileTransferPhase::OnBootPingReply(const BootLoadReply& reply) {
    if (!Expect(reply)) return;
    trace_.StateMachine("Decode BOOTLOADB ZephWaitPingBootloadB: func == ZB_PingRep ");
    if (reply.address == pingSwType_) OnBootPingAnswered();
}

void UnifileTransferPhase::OnBaudReply(const BootLoadReply& reply) {
    if (!Expect(reply)) return;
    trace_.StateMachine("Decode BOOTLOADB ZephWaitBaud: func == ZB_BaudRep");
    OnBaudAnswered();
}

void UnifileTransferPhase::OnPingBaudReply(const BootLoadReply& reply) {
    if (!Expect(reply)) return;
    trace_.StateMachine("Decode BOOTLOADB ZephWaitPingBaud: func == ZB_PingRep");
    if (reply.address != pingSwType_) return;
    trace_.StateMachine(
        "Pass == 1 Decode BOOTLOADB ZephWaitPingBaud: address == m_ePingSwType going to ZephWaitSetup");
    sequence_.GoTo(kWaitSetup);
}

void UnifileTransferPhase::OnSetupReply(const BootLoadReply& reply) {
    if (!Expect(reply)) return;
    trace_.StateMachine("Decode BOOTLOADB ZephWaitSetup: func == ZB_SetupRep");
    trace_.StateMachine("Pass == 1 Decode BOOTLOADB ZephWaitSetup - going to ZephWaitLoadData");
    reader_.Reset();
    host_.SetStatus("Downloading data...");
    trace_.User("Received Setup Reply. Now Loading...");
    sequence_.GoTo(kWaitLoadData, kGotSetupReply);
}

void UnifileTransferPhase::OnCheckCrcReply(const BootLoadReply& reply) {
    if (!Expect(reply)) return;
    trace_.StateMachine("Decode BOOTLOADB ZephWaitChkCrc: func == ZB_ChkCrcRep");
    trace_.StateMachine("Pass == 1 Decode BOOTLOADB - going to ZephWaitErase");
    trace_.User("Received CRC OK Reply");
    sequence_.GoTo(kWaitErase, kCheckCrcReply);
}

void UnifileTransferPhase::OnEraseReply(const BootLoadReply& reply) {
    if (reply.function == ZB_Working) {
        trace_.User("Received working msg (wait erase)");
    } else if (reply.function == ZB_WriteFRep) {
        trace_.Error("Decode BOOTLOADB expecting Erase Reply, got Write Reply");
    } else if (Expect(reply)) {
        trace_.StateMachine(
            "Pass == 1 Decode BOOTLOADB ZephWaitErase: func == ZB_EraseRep goto ZephWaitWrite");
        sequence_.GoTo(kWaitWrite);
    }
}

void UnifileTransferPhase::OnWriteReply(const BootLoadReply& reply) {
    if (reply.function == ZB_Working) {
        trace_.User("Received working msg (wait write)");
        sequence_.RestartClock();
    } else if (Expect(reply)) {
        OnWriteAnswered();
    }
}

void UnifileTransferPhase::OnResetReply(const BootLoadReply& reply) {
    if (reply.function != ZB_ResetRep) {
        Expect(reply);
        return;
    }
    trace_.StateMachine("Decode BOOTLOADB ZephWaitReset: func == ZB_ResetRep");
    sequence_.FinishImage();
}

void UnifileTransferPhase::OnLoadDataReply(const BootLoadReply& reply) {
    if (!Expect(reply)) return;
    trace_.StateMachine(
        FormatString("Decode BOOTLOADB ZephWaitLoadData: len %d func %d pass %d count %d address 0x%X - "
                     "continue with next "
                     "buffer",
                     reply.length, reply.function, reply.pass, reply.count, unsigned(reply.address)));
    trace_.StateMachine("Pass == 1 Decode BOOTLOADB - going to ZephWaitLoadData");
    // Fill the freed slots and start the wait anew.
    sequence_.RunAgain(kLoadDataReply);
}

void UnifileTransferPhase::OnWriteAnswered() {
    trace_.StateMachine("Decode BOOTLOADB ZephWaitWrite: func == ZB_WriteFRep");
    if (link_.Target() == kPio && link_.IsUsb()) {
        trace_.StateMachine(
            "Pass == 1 Decode BOOTLOADB ZephWaitWrite: + && m_nlpPortType == PPT_USB goto "
            "ZephWaitUSBPortClose");
        sequence_.GoTo(kWaitLinkClosed, kWriteReply);
    } else if (link_.Target() == kPio && link_.IsEthernet()) {
        trace_.StateMachine(
            "Pass == 1 Decode BOOTLOADB ZephWaitWrite: + && m_nlpPortType == PPT_ETHERNET goto "
            "ZephWaitUSBPortClose");
        sequence_.GoTo(kWaitLinkClosed, kWriteReply);
    } else {
        trace_.StateMachine("Decode BOOTLOADB ZephWaitWrite: NOT (PIO AND USB) goto ZephWaitReset");
        sequence_.GoTo(kWaitReset, kWriteReply);
    }
}

void UnifileTransferPhase::OnBootPingAnswered() {
    trace_.User("Received Ping Boot Reply.");
    trace_.StateMachine("Pass == 1 Decode BOOTLOADB ZephWaitPingBootloadB: address == m_ePingSwType");
    if (link_.LinkKind() == kCom) {
        trace_.User("Using a variable speed COM Port");
        if (link_.WorkingBaud() != 0 && link_.WorkingBaud() != link_.RequestedBaud()) {
            trace_.StateMachine(
                FormatString("DecodeBOOTLOADB working baud %d != specified %d, going to ZephWaitBaud",
                             link_.WorkingBaud(), link_.RequestedBaud()));
            sequence_.GoTo(kWaitBaud, kGotPingReply);
        } else {
            trace_.StateMachine("DecodeBOOTLOADB baud rate good going to ZephWaitSetup");
            sequence_.GoTo(kWaitSetup);
        }
    } else {
        if (link_.LinkKind() == kComFixedBaud) trace_.User("Using a fixed speed COM Port");
        trace_.StateMachine("COM Port DecodeBOOTLOADB baud rate good - going to ZephWaitSetup");
        sequence_.GoTo(kWaitSetup);
    }
}

void UnifileTransferPhase::OnBaudAnswered() {
    if (link_.LinkKind() != kCom) {
        trace_.StateMachine(
            "Pass == 1 Decode BOOTLOADB ZephWaitBaud: PPT_COM != m_nlpPortType going to ZephWaitSetup");
        sequence_.GoTo(kWaitSetup, kGotBaudReply);
        return;
    }
    trace_.User(FormatString("Pass == 1 Set PC Baud Rate to %d", link_.RequestedBaud()));
    trace_.StateMachine(
        FormatString("Pass == 1 Set PC Baud Rate to %d - going to ZephWaitPingBaud", link_.RequestedBaud()));
    link_.SetBaudRate(link_.RequestedBaud());
    sequence_.AfterPortSettles([this] { sequence_.GoTo(kWaitPingBaud); });
}
