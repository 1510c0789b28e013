#include "loaders/BootLoadRestart.h"

#include <string>
#include <vector>

#include "loaders/BootLoadFunction.h"
#include "loaders/LoaderSerialConfig.h"

namespace {

using R = BootLoadRestart;
using S = BootLoadStep;
using WaitKind = LoaderTimeLimit::Kind;
constexpr int kReopenBaud = 57600;

}  // namespace

const BootLoadRestart::Table::Row BootLoadRestart::kStateRows[] = {
    {.state = S::kWaitResetReply,
     .enter = &R::EnterReset,
     .reply = ZB_ResetRep,
     .onReply = &R::OnResetReply,
     .tick = &R::OnResetTick},
    {.state = S::kWaitUsbClosed,
     .enter = &R::EnterUsbClosed,
     .wait = {WaitKind::kDeadline, 20},
     .timedOut = &R::ReopenUsb},
    {.state = S::kWaitUsbReopened,
     .enter = &R::EnterUsbReopened,
     .wait = {WaitKind::kDeadline, 2},
     .timedOut = &R::PingReopenedUsb},
    {.state = S::kWaitUsbPing,
     .enter = &R::EnterUsbPing,
     .onPing = &R::OnUsbPingAnswered,
     .tick = &R::OnUsbPingTick},
    {.state = S::kWaitFinalReset,
     .enter = &R::EnterFinalReset,
     .wait = {WaitKind::kDeadline, 5},
     .timedOut = &R::FinishUnansweredReset},
    {.state = S::kWaitCancelReset,
     .enter = &R::EnterCancelReset,
     .wait = {WaitKind::kDeadline, 5},
     .timedOut = &R::StopWithNoReply},
};

BootLoadRestart::BootLoadRestart(const BootLoadSetup& setup, BootLoadProtocol& protocol, LoaderHost& host,
                                 BootLoadSequence& sequence, const Clock& clock)
    : BootLoadPhaseTable(*this, kStateRows, sequence, clock),
      setup_(setup),
      protocol_(protocol),
      host_(host) {}

void BootLoadRestart::EnterReset() {
    if (setup_.IoBoard()) return;
    protocol_.SendReset();
    host_.Log("Sent ZEPH Reset");
}

void BootLoadRestart::OnResetTick(int elapsedSeconds) {
    if (!setup_.IoBoard() && elapsedSeconds > 5)
        StopWithNoReply();
    else if (elapsedSeconds > 2 && setup_.link != BootLoadSetup::kUsb)
        sequence_.SetState(S::kWaitFinalReset);
}

// The reset's status is not checked.
void BootLoadRestart::OnResetReply(const BootLoadReply& reply) {
    if (reply.function == ZB_ResetRep) sequence_.Finish();
}

void BootLoadRestart::EnterUsbClosed() {
    if (!host_.ClosePort()) {
        sequence_.LogError("Close USB COM port failed");
        return;
    }
    host_.Log("We must close and re-open the USB port to be able to maintain the connection");
    host_.Log("Closing the USB COM port now, ...Please Stand By");
}

void BootLoadRestart::ReopenUsb() { sequence_.SetState(S::kWaitUsbReopened); }

void BootLoadRestart::EnterUsbReopened() {
    if (!host_.OpenPort(
            LoaderSerialConfig(setup_.options.portName, kReopenBaud, setup_.options.parityLetter))) {
        sequence_.LogError("Open USB COM port failed");
        return;
    }
    host_.Log("Open USB COM port");
    // The re-opened port starts with no subscriptions.
    sequence_.SubscribeReplies();
}

void BootLoadRestart::PingReopenedUsb() {
    SendPortPing();
    sequence_.SetState(S::kWaitUsbPing);
}

void BootLoadRestart::EnterUsbPing() { host_.Log("Ping USB COM port"); }

void BootLoadRestart::OnUsbPingTick(int elapsedSeconds) {
    host_.Log("Waiting for Ping Response from USB Port");
    if (elapsedSeconds > 30) {
        sequence_.LogError("Timeout waiting for ping response from USB Port");
    } else {
        host_.Log("Sending Ping to from USB Port");
        SendPortPing();
    }
}

void BootLoadRestart::OnUsbPingAnswered() {
    if (setup_.link == BootLoadSetup::kUsb) {
        sequence_.Finish();
        return;
    }
    // The I/O board's boot loader answers the port ping before its setup.
    if (setup_.IoBoard()) sequence_.SetState(S::kWaitSetupReply);
}

void BootLoadRestart::EnterFinalReset() {
    protocol_.SendReset();
    host_.Log("Sent ZEPH Reset");
}

void BootLoadRestart::FinishUnansweredReset() {
    // The flash is written but the reset went unanswered: the user is told first, then the
    // receiver is reset by command as after a cancel. Nothing is awaited while the box is up.
    host_.SetTimer(0);
    table_.Move(S::kIdle);
    host_.SetProgress(100);
    host_.ShowMessage("Load successfully!", LoaderHost::Icon::kInformation);
    host_.SendCommand("[RESET]\r\n");
    host_.Log("Reset Receiver");
    sequence_.Stop();
    host_.UnsubscribeKeywords();
    host_.EndDialog(LoaderHost::Outcome::kOk);
}

void BootLoadRestart::EnterCancelReset() {
    host_.SendCommand("[RESET]\r\n");
    host_.Log("Reset Receiver");
}

void BootLoadRestart::SendPortPing() {
    const std::string ping = setup_.IoBoard() ? "[PIOPING]\r\n" : "[PING]\r\n";
    if (!host_.SendBytes(std::vector<uint8_t>(ping.begin(), ping.end())))
        host_.Log("Error: could not write to the receiver port");
    host_.Log("Sent Ping Port");
}
