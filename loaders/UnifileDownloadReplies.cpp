// The multi-image download's replies: the boot loaders' blocks, the hand-over and version
// answers and the receiver's ping answers, each moving the state machine where it fits.

#include "loaders/BootLoadFunction.h"
#include "loaders/BootLoadFunctionNames.h"
#include "loaders/BootVersionRule.h"
#include "loaders/ReplyWords.h"
#include "loaders/UnifileDownloadEngine.h"
#include "loaders/UnifileStateNames.h"
#include "message/TextHelpers.h"

void UnifileDownloadEngine::OnPacket(const std::string& name, const uint8_t* data, size_t size) {
    // While the port changes speed, nothing heard belongs to the next step.
    if (size < name.size() || settleUntilMs_ >= 0) return;
    const uint8_t* body = data + name.size();
    const size_t bodySize = size - name.size();
    std::string text(reinterpret_cast<const char*>(body), bodySize);
    if (name == kBootLoadKeyword || name == kBootLoadPioKeyword) {
        BootLoadReply reply;
        if (reply.Decode(body, bodySize)) OnBootLoadReply(name, reply);
    } else if (name == "[BOOTLOADA]") {
        OnBootLoadA(text);
    } else if (name == "[VERSION]") {
        OnVersion(text);
    } else if (name == "[PING]" || name == "[PIOPING]") {
        OnPing();
    } else {
        trace_.EntryExit("ProcRxMessage " + name);
    }
}

void UnifileDownloadEngine::OnBootLoadA(const std::string& text) {
    if (CurrentState() != kWaitPingBootloadA) {
        trace_.Error(FormatString("Received BOOTLOADA in undefined state %d", CurrentState()));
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
    if (link_ == kCom) {
        trace_.User("Using a variable speed COM Port");
        if (workingBaud_ != kHandOverBaud) {
            trace_.User("Changing Baud Rate to match the Boot Loader");
            SetBaudRate(kHandOverBaud);
        }
    }
    trace_.StateMachine("Received BOOTLOADA PING NAV_PROG - going to ZephWaitPingBootloadB");
    GoTo(kWaitPingBootloadB, kGotBootLoadA);
}

void UnifileDownloadEngine::OnVersion(const std::string& text) {
    if (CurrentState() != kWaitVersion) return;
    trace_.StateMachine("Decode VERSION ZephWaitVersion:");
    longBuffer_ = BootVersionTakesLongBlocks(text, 2000);
    trace_.StateMachine("Decode VERSION going to ZephWaitPingBootloadA");
    GoTo(kWaitPingBootloadA, kGotVersion);
}

void UnifileDownloadEngine::OnPing() {
    if (!states_.OnPing()) OnIoBoardPing();
}

void UnifileDownloadEngine::TossPing() {
    trace_.StateMachine("DecodePING in Zeph StateNone mode - tossing it into the bit bucket");
}

void UnifileDownloadEngine::OnResetPingAnswered() {
    trace_.StateMachine("DecodePING ZephIntermission - going to ZephInitStateMachine");
    trace_.User("Received PING response - finished waiting for Reset.");
    GoTo(kInitStateMachine);
}

void UnifileDownloadEngine::OnSearchPingAnswered() {
    const int state = CurrentState();
    trace_.StateMachine(state == kNormalPing    ? "DecodePING in ZephNormalPing mode"
                        : state == kNormalPing2 ? "DecodePING in ZephNormalPing2 mode"
                                                : "DecodePING in ZephInterMissionCOM mode");
    trace_.User("Received PING response.");
    trace_.StateMachine("DecodePING - going to ZephInitStateMachine");
    resetBaud_ = workingBaud_;
    GoTo(kInitStateMachine);
}

void UnifileDownloadEngine::OnNewRatePingAnswered() {
    trace_.StateMachine("DecodePING in ZephNormalPingAfterChangeBaud mode");
    trace_.User("Received PING response.");
    trace_.StateMachine("DecodePING going to ZephWaitPingBootloadA");
    GoTo(kWaitPingBootloadA);
}

void UnifileDownloadEngine::OnReopenedLinkPing() {
    if (link_ == kUsb || IsEthernet())
        OnLinkPingAnswered();
    else
        OnIoBoardPing();
}

// Any other state: the I/O board's boot loader answers the port ping before its setup.
void UnifileDownloadEngine::OnIoBoardPing() {
    if (target_ != kPio) return;
    trace_.StateMachine("DecodePING m_nTarget == PIO");
    GoTo(kWaitSetup, kGotPioPing);
}

void UnifileDownloadEngine::OnLinkPingAnswered() {
    trace_.User(link_ == kUsb ? "...Received return PING; the USB Port is Open."
                              : "...Received return PING; the Ethernet TCP Port is Open.");
    if (finalResetSent_) {
        // The final reset belongs to no image: nothing more to count.
    } else if (protocolError_ || timeoutError_) {
        trace_.User("Protocol Error Occurred; attempting retry\n");
    } else {
        CountFinishedImage();
    }
    states_.Clock().Restart();
    GoTo(kIntermission);
}

void UnifileDownloadEngine::OnRefused(const BootLoadReply& reply) {
    trace_.ReportBootLoaderError(reply.address);
    protocolError_ = true;
    trace_.Error("One or More Protocol Errors Detected");
    HandleLoadFailure();
}

void UnifileDownloadEngine::OnBootLoadReply(const std::string& name, const BootLoadReply& reply) {
    TraceReply(name, reply);
    if (reply.function < 1 || reply.function > 19) {
        trace_.Error(
            FormatString("Unknown or invalid return function code %u :(\n", unsigned(reply.function)));
        return;
    }
    protocol_.Acknowledge(reply, CurrentState() == kWaitLoadData);
    states_.OnReply(reply);
}

void UnifileDownloadEngine::TraceReply(const std::string& name, const BootLoadReply& reply) {
    const std::string line =
        FormatString("<<-- %s len %u func %u pass %u count %03u address %08X - ", name.c_str(),
                     unsigned(reply.length), unsigned(reply.function), unsigned(reply.pass),
                     unsigned(reply.count), unsigned(reply.address)) +
        BootLoadReceiveName(reply.function) + UnifileStateNamesOf(CurrentState()).reply;
    if (reply.function == ZB_LoadCmd || reply.function == ZB_LoadRep)
        trace_.LoadData(line);
    else
        trace_.StateMachine(line);
}

bool UnifileDownloadEngine::Expect(const BootLoadReply& reply) {
    const ExpectedReply& expected = states_.Current().reply;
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
    OnRefused(reply);
    return false;
}

void UnifileDownloadEngine::OnBootPingReply(const BootLoadReply& reply) {
    if (!Expect(reply)) return;
    trace_.StateMachine("Decode BOOTLOADB ZephWaitPingBootloadB: func == ZB_PingRep ");
    if (reply.address == pingSwType_) OnBootPingAnswered();
}

void UnifileDownloadEngine::OnBaudReply(const BootLoadReply& reply) {
    if (!Expect(reply)) return;
    trace_.StateMachine("Decode BOOTLOADB ZephWaitBaud: func == ZB_BaudRep");
    OnBaudAnswered();
}

void UnifileDownloadEngine::OnPingBaudReply(const BootLoadReply& reply) {
    if (!Expect(reply)) return;
    trace_.StateMachine("Decode BOOTLOADB ZephWaitPingBaud: func == ZB_PingRep");
    if (reply.address != pingSwType_) return;
    trace_.StateMachine(
        "Pass == 1 Decode BOOTLOADB ZephWaitPingBaud: address == m_ePingSwType going to ZephWaitSetup");
    GoTo(kWaitSetup);
}

void UnifileDownloadEngine::OnSetupReply(const BootLoadReply& reply) {
    if (!Expect(reply)) return;
    trace_.StateMachine("Decode BOOTLOADB ZephWaitSetup: func == ZB_SetupRep");
    trace_.StateMachine("Pass == 1 Decode BOOTLOADB ZephWaitSetup - going to ZephWaitLoadData");
    reader_.Reset();
    host_.SetStatus("Downloading data...");
    trace_.User("Received Setup Reply. Now Loading...");
    GoTo(kWaitLoadData, kGotSetupReply);
}

void UnifileDownloadEngine::OnCheckCrcReply(const BootLoadReply& reply) {
    if (!Expect(reply)) return;
    trace_.StateMachine("Decode BOOTLOADB ZephWaitChkCrc: func == ZB_ChkCrcRep");
    trace_.StateMachine("Pass == 1 Decode BOOTLOADB - going to ZephWaitErase");
    trace_.User("Received CRC OK Reply");
    GoTo(kWaitErase, kCheckCrcReply);
}

void UnifileDownloadEngine::OnEraseReply(const BootLoadReply& reply) {
    if (reply.function == ZB_Working) {
        trace_.User("Received working msg (wait erase)");
    } else if (reply.function == ZB_WriteFRep) {
        trace_.Error("Decode BOOTLOADB expecting Erase Reply, got Write Reply");
    } else if (Expect(reply)) {
        trace_.StateMachine(
            "Pass == 1 Decode BOOTLOADB ZephWaitErase: func == ZB_EraseRep goto ZephWaitWrite");
        GoTo(kWaitWrite);
    }
}

void UnifileDownloadEngine::OnWriteReply(const BootLoadReply& reply) {
    if (reply.function == ZB_Working) {
        trace_.User("Received working msg (wait write)");
        states_.Clock().Restart();
    } else if (Expect(reply)) {
        OnWriteAnswered();
    }
}

void UnifileDownloadEngine::OnResetReply(const BootLoadReply& reply) {
    if (reply.function != ZB_ResetRep) {
        Expect(reply);
        return;
    }
    trace_.StateMachine("Decode BOOTLOADB ZephWaitReset: func == ZB_ResetRep");
    FinishImage();
}

void UnifileDownloadEngine::OnLoadDataReply(const BootLoadReply& reply) {
    if (!Expect(reply)) return;
    trace_.StateMachine(
        FormatString("Decode BOOTLOADB ZephWaitLoadData: len %d func %d pass %d count %d address 0x%X - "
                     "continue with next "
                     "buffer",
                     reply.length, reply.function, reply.pass, reply.count, unsigned(reply.address)));
    trace_.StateMachine("Pass == 1 Decode BOOTLOADB - going to ZephWaitLoadData");
    // Fill the freed slots and start the wait anew.
    RunStateMachine(kLoadDataReply);
    FireUpTimer();
}

void UnifileDownloadEngine::OnWriteAnswered() {
    trace_.StateMachine("Decode BOOTLOADB ZephWaitWrite: func == ZB_WriteFRep");
    if (target_ == kPio && link_ == kUsb) {
        trace_.StateMachine(
            "Pass == 1 Decode BOOTLOADB ZephWaitWrite: + && m_nlpPortType == PPT_USB goto "
            "ZephWaitUSBPortClose");
        GoTo(kWaitLinkClosed, kWriteReply);
    } else if (target_ == kPio && IsEthernet()) {
        trace_.StateMachine(
            "Pass == 1 Decode BOOTLOADB ZephWaitWrite: + && m_nlpPortType == PPT_ETHERNET goto "
            "ZephWaitUSBPortClose");
        GoTo(kWaitLinkClosed, kWriteReply);
    } else {
        trace_.StateMachine("Decode BOOTLOADB ZephWaitWrite: NOT (PIO AND USB) goto ZephWaitReset");
        GoTo(kWaitReset, kWriteReply);
    }
}

void UnifileDownloadEngine::OnBootPingAnswered() {
    trace_.User("Received Ping Boot Reply.");
    trace_.StateMachine("Pass == 1 Decode BOOTLOADB ZephWaitPingBootloadB: address == m_ePingSwType");
    if (link_ == kCom) {
        trace_.User("Using a variable speed COM Port");
        if (workingBaud_ != 0 && workingBaud_ != requestedBaud_) {
            trace_.StateMachine(
                FormatString("DecodeBOOTLOADB working baud %d != specified %d, going to ZephWaitBaud",
                             workingBaud_, requestedBaud_));
            GoTo(kWaitBaud, kGotPingReply);
        } else {
            trace_.StateMachine("DecodeBOOTLOADB baud rate good going to ZephWaitSetup");
            GoTo(kWaitSetup);
        }
    } else {
        if (link_ == kComFixedBaud) trace_.User("Using a fixed speed COM Port");
        trace_.StateMachine("COM Port DecodeBOOTLOADB baud rate good - going to ZephWaitSetup");
        GoTo(kWaitSetup);
    }
}

void UnifileDownloadEngine::OnBaudAnswered() {
    if (link_ != kCom) {
        trace_.StateMachine(
            "Pass == 1 Decode BOOTLOADB ZephWaitBaud: PPT_COM != m_nlpPortType going to ZephWaitSetup");
        GoTo(kWaitSetup, kGotBaudReply);
        return;
    }
    trace_.User(FormatString("Pass == 1 Set PC Baud Rate to %d", requestedBaud_));
    trace_.StateMachine(
        FormatString("Pass == 1 Set PC Baud Rate to %d - going to ZephWaitPingBaud", requestedBaud_));
    SetBaudRate(requestedBaud_);
    AfterPortSettles([this] { GoTo(kWaitPingBaud); });
}
