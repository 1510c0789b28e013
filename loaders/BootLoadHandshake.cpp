#include "loaders/BootLoadHandshake.h"

#include <vector>

#include "loaders/BootLoadFunction.h"
#include "loaders/BootVersionRule.h"
#include "loaders/ReplyWords.h"

namespace {

using H = BootLoadHandshake;
using S = BootLoadStep;
using WaitKind = LoaderTimeLimit::Kind;
constexpr int kHandOverBaud = 57600;

}  // namespace

const BootLoadHandshake::Table::Row BootLoadHandshake::kStateRows[] = {
    {.state = S::kWaitVersion,
     .enter = &H::EnterVersion,
     .wait = {WaitKind::kDeadline, 5},
     .timedOut = &H::UseShortBlocks},
    {.state = S::kWaitHandOver,
     .enter = &H::EnterHandOver,
     .wait = {WaitKind::kDeadline, 3},
     .resend = &H::SendAsciiPing,
     .timedOut = &H::HandOverAtTimeOut},
    {.state = S::kWaitBootPing,
     .enter = &H::EnterBootPing,
     .reply = ZB_PingRep,
     .onReply = &H::OnBootPingReply,
     .wait = {WaitKind::kDeadline, 180, "Did not receive ping from bootloader"},
     .resend = &H::ResendBootPing,
     .timedOut = &H::StopOnTimeOut},
    {.state = S::kWaitBaudReply,
     .enter = &H::EnterBaud,
     .reply = ZB_BaudRep,
     .onReply = &H::OnBaudReply,
     .tick = &H::OnBaudTick},
    {.state = S::kWaitPingAtNewBaud,
     .enter = &H::EnterPingAtNewBaud,
     .reply = ZB_PingRep,
     .onReply = &H::OnPingAtNewBaudReply,
     .wait = {WaitKind::kDeadline, 5, "Cann't ping at new baud rate"},
     .resend = &H::ResendBootPing,
     .timedOut = &H::StopOnTimeOut},
};

BootLoadHandshake::BootLoadHandshake(BootLoadSetup& setup, BootLoadProtocol& protocol, LoaderHost& host,
                                     BootLoadSequence& sequence, const Clock& clock)
    : BootLoadPhaseTable(*this, kStateRows, sequence, clock),
      setup_(setup),
      protocol_(protocol),
      host_(host),
      clock_(clock) {}

void BootLoadHandshake::EnterVersion() {
    host_.SendCommand(setup_.IsBootBlockOne() ? "[VERSION]BOOT2\r\n" : "[VERSION]BOOT1\r\n");
    host_.Log("Sent VERSION");
}

void BootLoadHandshake::EnterHandOver() {
    setup_.blockThreshold =
        longBuffer_ ? BootLoadProtocol::kLongBlockThreshold : BootLoadProtocol::kShortBlockThreshold;
    if (setup_.IoBoard()) {
        sequence_.SetState(S::kWaitBootPing);
    } else if (setup_.options.forceLoad) {
        SendAsciiPing();
    }
}

void BootLoadHandshake::EnterBootPing() {
    protocol_.SendPing(uint32_t(setup_.bootIndex));
    host_.Log(std::string("Sent ZEPH ping ") + setup_.BootName());
}

void BootLoadHandshake::EnterBaud() {
    baudSettleUntilMs_ = -1;
    protocol_.SendBaud(uint32_t(setup_.options.chosenBaud));
    host_.Log("Sent ZEPH baud");
}

void BootLoadHandshake::EnterPingAtNewBaud() {
    protocol_.SendPing(uint32_t(setup_.bootIndex));
    host_.Log("Sent ZEPH ping Baud");
}

void BootLoadHandshake::SendAsciiPing() {
    host_.SendCommand(FormatString("[BOOTLOADA]PING,%s\r\n", setup_.BootName()));
    host_.Log(std::string("Sent ZEPH ping ASCII to ") + setup_.BootName());
}

void BootLoadHandshake::ResendBootPing() { protocol_.SendPing(uint32_t(setup_.bootIndex)); }

void BootLoadHandshake::UseShortBlocks() {
    longBuffer_ = false;
    sequence_.SetState(S::kWaitHandOver);
}

void BootLoadHandshake::HandOverAtTimeOut() {
    HandOverBaud();
    sequence_.SetState(S::kWaitBootPing);
}

void BootLoadHandshake::HandOverBaud() {
    if (setup_.link == BootLoadSetup::kSerialBaudChangeable && host_.CurrentBaud() != kHandOverBaud)
        sequence_.SetPcBaud(kHandOverBaud);
}

void BootLoadHandshake::OnVersionText(const std::string& text) {
    if (State() != S::kWaitVersion) return;
    host_.LogRaw(">[VERSION]" + text);
    longBuffer_ = BootVersionTakesLongBlocks(text, 1450);
    sequence_.SetState(S::kWaitHandOver);
}

void BootLoadHandshake::OnHandOverText(const std::string& text) {
    const std::vector<std::string> words = SplitReplyWords(text);
    if (State() == S::kWaitHandOver && words.size() >= 2 && words[0] == "PING" && words[1] == "NAV_PROG") {
        HandOverBaud();
        sequence_.SetState(S::kWaitBootPing);
    }
}

void BootLoadHandshake::OnBaudTick(int elapsedSeconds) {
    if (baudSettleUntilMs_ >= 0) {
        if (clock_.NowMs() >= baudSettleUntilMs_) sequence_.SetState(S::kWaitPingAtNewBaud);
        return;
    }
    if (elapsedSeconds > 5) StopWithNoReply();
}

void BootLoadHandshake::OnBootPingReply(const BootLoadReply& reply) {
    if (!Answered(reply) || reply.address != uint32_t(setup_.bootIndex)) return;
    const int chosen = setup_.options.chosenBaud;
    if (setup_.link == BootLoadSetup::kSerialBaudChangeable && chosen != host_.CurrentBaud() && chosen > 0)
        sequence_.SetState(S::kWaitBaudReply);
    else
        sequence_.SetState(S::kWaitSetupReply);
}

void BootLoadHandshake::OnBaudReply(const BootLoadReply& reply) {
    if (!Answered(reply)) return;
    if (baudSettleUntilMs_ >= 0) return;  // the PC's port is already changing
    if (setup_.link != BootLoadSetup::kSerialBaudChangeable) {
        sequence_.SetState(S::kWaitSetupReply);
        return;
    }
    // The receiver answers at the new speed only after a pause; the timer ends it, so the UI
    // thread never waits here.
    sequence_.SetPcBaud(setup_.options.chosenBaud);
    baudSettleUntilMs_ = clock_.NowMs() + kBaudSettleMs;
    host_.SetTimer(kBaudSettleMs);
}

void BootLoadHandshake::OnPingAtNewBaudReply(const BootLoadReply& reply) {
    if (Answered(reply) && reply.address == uint32_t(setup_.bootIndex))
        sequence_.SetState(S::kWaitSetupReply);
}
