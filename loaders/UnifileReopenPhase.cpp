#include "loaders/UnifileReopenPhase.h"

namespace {

using Reopen = UnifileReopenPhase;
using First = UnifileWait::FirstText;
using enum UnifileState::Id;

}  // namespace

// Entered only over USB or a network link.
const UnifileReopenPhase::States_::Row UnifileReopenPhase::kRows[] = {
    {.state = kWaitLinkClosed, .enter = &Reopen::EnterLinkClosed, .tick = &Reopen::LinkClosedTick},
    {.state = kWaitLinkReopened,
     .enter = &Reopen::EnterLinkReopened,
     .wait = {.usb = {11,
                      "Waiting for the USB Port to Re-Open, Please Stand By...",
                      "Waiting for the USB Port to Re-Open, %u of %u seconds so far, Please Stand By...",
                      10,
                      First::kUser,
                      false,
                      {"...send a PING to see if the USB re-open worked."},
                      "Going to ZephWaitPingUSBPort"},
              .network =
                  {11,
                   "Waiting for the Ethernet Port to Re-Open, Please Stand By...",
                   "...no reply from receiver waiting for the Ethernet Port to Re-Open, %u of %u seconds so "
                   "far, Please Stand By...",
                   10,
                   First::kUser,
                   true,
                   {"...send a PING to see if the Ethernet re-open worked."},
                   "Going to ZephWaitPingUSBPort"}},
     .timedOut = &Reopen::PingReopenedLink},
    {.state = kWaitLinkPing,
     .onPing = &Reopen::OnLinkPingAnswered,
     .wait = {.usb = {91,
                      "Waiting for the USB Port to reply to PING; sending another",
                      "Waiting %u seconds (of %u) for the USB Port to reply to PING; sending another",
                      90,
                      First::kUser,
                      false,
                      {"Protocol Error Occurred before USB Close/Reopen; attempting retry\n"}},
              .network =
                  {91,
                   "Waiting for the Ethernet Port to reply to PING; sending another",
                   "Waiting %u seconds (of %u) for the Ethernet Port to reply to PING; sending another",
                   90,
                   First::kUser,
                   false,
                   {"Protocol Error Occurred before Ethernet Close/Reopen; attempting retry\n"}}},
     .resend = &Reopen::SendPingPort,
     .timedOut = &Reopen::Fatal},
};

UnifileReopenPhase::UnifileReopenPhase(UnifileSequence& sequence, UnifileBoardLink& link, UnifileTrace& trace,
                                       UnifileDownloadHost& host, const Clock& clock,
                                       std::vector<std::string> replyKeywords)
    : UnifilePhaseParts(sequence, link, trace, host),
      reopen_(host, trace, std::move(replyKeywords)),
      states_(*this, kRows, clock) {}

void UnifileReopenPhase::LinkClosedTick(int t) {
    if (!reopen_.CloseTick(link_.IsUsb(), t)) return;
    trace_.StateMachine("Going to ZephWaitUSBPortOpen");
    sequence_.GoTo(kWaitLinkReopened);
}

void UnifileReopenPhase::EnterLinkReopened() {
    const bool usb = link_.IsUsb();
    trace_.StateMachine(usb ? "Run State Machine - ZephWaitUSBPortOpen, Port is USB; re-connecting"
                            : "Run State Machine - ZephWaitUSBPortOpen, Port is Ethernet; re-connecting");
    if (reopen_.Reopen(usb, link_.SerialConfig(UnifileBoardLink::kHandOverBaud))) return;
    trace_.StateMachine(
        usb ? "Run State Machine - ZephWaitUSBPortOpen, Port is USB; re-connect failed going to "
              "ZephInitStateMachine"
            : "Run State Machine - ZephWaitUSBPortOpen, Port is Ethernet; re-connect failed "
              "going to ZephInitStateMachine");
    sequence_.GoTo(kInitStateMachine);
}

void UnifileReopenPhase::PingReopenedLink() {
    // The receiver answers on the re-opened link whichever board the image was for.
    link_.SendPingPort();
    // The ping wait runs on the clock that started with the re-open.
    sequence_.ChangeState(kWaitLinkPing);
}

void UnifileReopenPhase::OnLinkPingAnswered() {
    trace_.User(link_.IsUsb() ? "...Received return PING; the USB Port is Open."
                              : "...Received return PING; the Ethernet TCP Port is Open.");
    sequence_.LinkBack();
}
