#include "loaders/UnifileSearchPhase.h"

#include "message/TextHelpers.h"

namespace {

using Search = UnifileSearchPhase;
using First = UnifileWait::FirstText;
using enum UnifileState::Id;

int NextAutoBaud(int rate) {
    switch (rate) {
        case 115200:
            return 57600;
        case 57600:
            return 38400;
        case 38400:
            return 19200;
        case 19200:
            return 9600;
        case 9600:
            return 4800;
        case 4800:
            return 115200;
        default:
            return 0;
    }
}

}  // namespace

const UnifileSearchPhase::States_::Row UnifileSearchPhase::kRows[] = {
    {.state = kNormalPing,
     .enter = &Search::EnterNormalPing,
     .onPing = &Search::OnSearchPingAnswered,
     .tick = &Search::SearchRateTick},
    {.state = kNormalPing2,
     .enter = &Search::EnterNormalPing2,
     .onPing = &Search::OnSearchPingAnswered,
     .tick = &Search::SearchRateTick},
    {.state = kInterMissionCom,
     .enter = &Search::EnterInterMissionCom,
     .onPing = &Search::OnSearchPingAnswered,
     .wait =
         {.usb =
              {16,
               "Waiting for receiver to return from reset",
               "Waiting for the receiver to respond after Reset, elapsed: %u seconds (of %u), Sending PING, "
               "Please Stand By...",
               15,
               First::kUser,
               true,
               {"Waiting for receiver to return from reset timeout. Trying autobaud..."},
               "Timed out during autobaud - going to ZephNormalPing"}},
     .resend = &Search::Ping,
     .timedOut = &Search::SearchRateAgain},
    {.state = kPingAfterChangeBaud,
     .enter = &Search::EnterPingAfterChangeBaud,
     .onPing = &Search::OnNewRatePingAnswered,
     .wait = {.usb = {4,
                      "Pinging the receiver after a baudrate change",
                      nullptr,
                      0,
                      First::kUserEveryTick,
                      false,
                      {"Can't ping after change baudrate"}}},
     .resend = &Search::SendPingPort,
     .timedOut = &Search::Fatal},
    {.state = kIntermission,
     .onPing = &Search::OnResetPingAnswered,
     .wait = {.usb = {31,
                      "Waiting for Reset, Sending PING, Please Stand By...",
                      "Waiting for Reset, elapsed: %u seconds (of %u), Sending PING, Please Stand By...",
                      30,
                      First::kUser,
                      false,
                      {"Exceeded retry count - continuing...",
                       "The downline load succeeded, but the connection may have been lost...",
                       "...you might have to reconnect the port to use the new firmware..."},
                      "OnTimer ZephIntermission - going to ZephInitStateMachine"}},
     .resend = &Search::Ping,
     .timedOut = &Search::NextImage},
};

UnifileSearchPhase::UnifileSearchPhase(UnifileSequence& sequence, UnifileBoardLink& link, UnifileTrace& trace,
                                       UnifileDownloadHost& host, const Clock& clock)
    : UnifilePhaseParts(sequence, link, trace, host), states_(*this, kRows, clock) {}

void UnifileSearchPhase::EnterNormalPing() {
    trace_.StateMachine("RunStateMachine ZephNormalPing calling SendPingPort");
    if (resetBaud_ != 0 && resetBaud_ != link_.WorkingBaud()) {
        trace_.User(FormatString("Change to reset baud rate %d. Waiting for reset...", resetBaud_));
        link_.SetBaudRate(resetBaud_);
    }
    autobaudRate_ = autobaudStart_ = link_.WorkingBaud();
    link_.Ping();
}

void UnifileSearchPhase::EnterNormalPing2() {
    trace_.StateMachine("RunStateMachine ZephNormalPing2 calling SendPingPort");
    link_.Ping();
}

void UnifileSearchPhase::EnterInterMissionCom() {
    trace_.StateMachine("RunStateMachine ZephInterMissionCOM doing nothing");
}

void UnifileSearchPhase::EnterPingAfterChangeBaud() {
    trace_.StateMachine("RunStateMachine ZephNormalPingAfterChangeBaud calling SendPingPort");
    link_.SendPingPort();
}

void UnifileSearchPhase::OnResetPingAnswered() {
    trace_.StateMachine("DecodePING ZephIntermission - going to ZephInitStateMachine");
    trace_.User("Received PING response - finished waiting for Reset.");
    sequence_.GoTo(kInitStateMachine);
}

void UnifileSearchPhase::OnSearchPingAnswered() {
    const int state = sequence_.CurrentState();
    trace_.StateMachine(state == kNormalPing    ? "DecodePING in ZephNormalPing mode"
                        : state == kNormalPing2 ? "DecodePING in ZephNormalPing2 mode"
                                                : "DecodePING in ZephInterMissionCOM mode");
    trace_.User("Received PING response.");
    trace_.StateMachine("DecodePING - going to ZephInitStateMachine");
    resetBaud_ = link_.WorkingBaud();
    sequence_.GoTo(kInitStateMachine);
}

void UnifileSearchPhase::OnNewRatePingAnswered() {
    trace_.StateMachine("DecodePING in ZephNormalPingAfterChangeBaud mode");
    trace_.User("Received PING response.");
    trace_.StateMachine("DecodePING going to ZephWaitPingBootloadA");
    sequence_.GoTo(kWaitPingBootloadA);
}

void UnifileSearchPhase::SearchRateAgain() { sequence_.GoTo(kNormalPing); }

void UnifileSearchPhase::NextImage() { sequence_.GoTo(kInitStateMachine); }

void UnifileSearchPhase::SearchRateTick(int t) {
    if (t >= 3) {
        // A rate outside the search's circle has no next one: the circle is that rate alone.
        autobaudRate_ = NextAutoBaud(autobaudRate_);
        if (autobaudRate_ == 0) autobaudRate_ = autobaudStart_;
        if (autobaudRate_ == autobaudStart_) {
            if (link_.WorkingBaud() != autobaudStart_) link_.SetBaudRate(autobaudStart_);
            if (sequence_.CurrentState() == kNormalPing) {
                trace_.StateMachine(FormatString(
                    "ZephNormalPing baud rate %d okay - going to ZephNormalPing2", autobaudStart_));
                sequence_.GoTo(kNormalPing2);
            } else {
                trace_.Error("AutoBaud failed, trying something else...");
                sequence_.Fatal();
            }
            return;
        }
        if (link_.WorkingBaud() != autobaudRate_) {
            link_.SetBaudRate(autobaudRate_);
            sequence_.RestartClock();
        }
    }
    trace_.User(FormatString("Ping receiver at %d...", autobaudRate_));
    link_.SendPingPort();
}
