// The multi-image download's replies: the boot loaders' blocks, the hand-over and version
// answers and the receiver's ping answers, each moving the state machine where it fits.

#include "loaders/BootLoadFunction.h"
#include "loaders/BootVersionRule.h"
#include "loaders/ReplyWords.h"
#include "loaders/UnifileDownloadEngine.h"
#include "message/TextHelpers.h"

void UnifileDownloadEngine::OnPacket(const std::string& name, const uint8_t* data, size_t size) {
    // While the port changes speed, nothing heard belongs to the next step.
    if (size < name.size() || settleUntilMs_ >= 0) return;
    const uint8_t* body = data + name.size();
    const size_t bodySize = size - name.size();
    std::string text(reinterpret_cast<const char*>(body), bodySize);
    if (name == kBootLoadKeyword || name == kBootLoadPioKeyword) {
        BootLoadReply reply;
        if (reply.Decode(body, bodySize)) OnBootLoadReply(reply);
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
    if (state_ != kWaitPingBootloadA) {
        trace_.Error(FormatString("Received BOOTLOADA in undefined state %d", state_));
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
    GoTo(kWaitPingBootloadB);
}

void UnifileDownloadEngine::OnVersion(const std::string& text) {
    if (state_ != kWaitVersion) return;
    longBuffer_ = BootVersionTakesLongBlocks(text, 2000);
    GoTo(kWaitPingBootloadA);
}

void UnifileDownloadEngine::OnPing() {
    switch (state_) {
        case kStateNone:
            return;
        case kIntermission:
            trace_.User("Received PING response - finished waiting for Reset.");
            GoTo(kInitStateMachine);
            return;
        case kNormalPing:
        case kNormalPing2:
        case kInterMissionCom:
            trace_.User("Received PING response.");
            resetBaud_ = workingBaud_;
            GoTo(kInitStateMachine);
            return;
        case kPingAfterChangeBaud:
            trace_.User("Received PING response.");
            GoTo(kWaitPingBootloadA);
            return;
        default:
            break;
    }
    if (state_ == kWaitLinkPing && (link_ == kUsb || IsEthernet())) {
        trace_.User(link_ == kUsb ? "...Received return PING; the USB Port is Open."
                                  : "...Received return PING; the Ethernet TCP Port is Open.");
        if (finalResetSent_) {
            // The final reset belongs to no image: nothing more to count.
        } else if (protocolError_ || timeoutError_) {
            trace_.User("Protocol Error Occurred; attempting retry\n");
        } else {
            CountFinishedImage();
        }
        RestartClock();
        GoTo(kIntermission);
        return;
    }
    if (target_ == kPio) {
        trace_.StateMachine("DecodePING m_nTarget == PIO");
        GoTo(kWaitSetup);
    }
}

void UnifileDownloadEngine::OnRefused(const BootLoadReply& reply) {
    trace_.ReportBootLoaderError(reply.address);
    protocolError_ = true;
    trace_.Error("One or More Protocol Errors Detected");
    HandleLoadFailure();
}

void UnifileDownloadEngine::OnBootLoadReply(const BootLoadReply& reply) {
    if (reply.function < 1 || reply.function > 19) {
        trace_.Error(
            FormatString("Unknown or invalid return function code %u :(\n", unsigned(reply.function)));
        return;
    }
    protocol_.Acknowledge(reply, state_ == kWaitLoadData);

    const auto expect = [&](uint8_t function) {
        if (reply.function != function) {
            trace_.Error(
                FormatString("Decode BOOTLOADB expecting reply %d, got %d :", function, reply.function));
            return false;
        }
        if (reply.Ok()) return true;
        if (state_ >= kWaitPingBootloadB && state_ <= kWaitWrite) OnRefused(reply);
        return false;
    };
    switch (state_) {
        case kWaitPingBootloadB:
            if (expect(ZB_PingRep) && reply.address == pingSwType_) OnBootPingAnswered();
            return;
        case kWaitBaud:
            if (expect(ZB_BaudRep)) OnBaudAnswered();
            return;
        case kWaitPingBaud:
            if (!expect(ZB_PingRep) || reply.address != pingSwType_) return;
            GoTo(kWaitSetup);
            return;
        case kWaitSetup:
            if (!expect(ZB_SetupRep)) return;
            reader_.Reset();
            host_.SetStatus("Downloading data...");
            trace_.User("Received Setup Reply. Now Loading...");
            GoTo(kWaitLoadData);
            return;
        case kWaitLoadData:
            if (!expect(ZB_LoadRep)) return;
            // Fill the freed slots and start the wait anew.
            RunStateMachine();
            FireUpTimer();
            return;
        case kWaitChkCrc:
            if (!expect(ZB_ChkCrcRep)) return;
            trace_.User("Received CRC OK Reply");
            GoTo(kWaitErase);
            return;
        case kWaitErase:
            if (reply.function == ZB_Working)
                trace_.User("Received working msg (wait erase)");
            else if (expect(ZB_EraseRep))
                GoTo(kWaitWrite);
            return;
        case kWaitWrite:
            if (reply.function == ZB_Working) {
                trace_.User("Received working msg (wait write)");
                RestartClock();
                return;
            }
            if (!expect(ZB_WriteFRep)) return;
            GoTo(target_ == kPio && (link_ == kUsb || IsEthernet()) ? kWaitLinkClosed : kWaitReset);
            return;
        case kWaitReset:
            if (reply.function != ZB_ResetRep) {
                trace_.Error(FormatString("Decode BOOTLOADB expecting Program Reset Reply %d, got %d :", 18,
                                          reply.function));
                return;
            }
            FinishImage();
            return;
        default:
            return;
    }
}

void UnifileDownloadEngine::OnBootPingAnswered() {
    trace_.User("Received Ping Boot Reply.");
    if (link_ == kCom) {
        trace_.User("Using a variable speed COM Port");
        GoTo(workingBaud_ != 0 && workingBaud_ != requestedBaud_ ? kWaitBaud : kWaitSetup);
    } else {
        if (link_ == kComFixedBaud) trace_.User("Using a fixed speed COM Port");
        GoTo(kWaitSetup);
    }
}

void UnifileDownloadEngine::OnBaudAnswered() {
    if (link_ != kCom) {
        GoTo(kWaitSetup);
        return;
    }
    trace_.User(FormatString("Pass == 1 Set PC Baud Rate to %d", requestedBaud_));
    SetBaudRate(requestedBaud_);
    AfterPortSettles([this] { GoTo(kWaitPingBaud); });
}
