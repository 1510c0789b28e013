// The web-page upload's states, one row each: entry action, awaited web-load function and its
// reply step, and the timer's wait (with its resend and time-out step) or tick step.

#include "loaders/BootLoadFunction.h"
#include "loaders/WebPageLoaderEngine.h"

namespace {

using W = WebPageLoaderEngine;
using WaitKind = LoaderTimeLimit::Kind;

}  // namespace

const WebPageLoaderEngine::StateTable::Row WebPageLoaderEngine::kStateRows[] = {
    {.state = kIdle, .tick = &W::StopTimer},
    {.state = kWaitPingReply,
     .enter = &W::EnterPing,
     .reply = WEB_PingRep,
     .onReply = &W::OnPingReply,
     .wait = {WaitKind::kDeadline, 30, "Did not receive ping from webloader"},
     .resend = &W::SendWebPing,
     .timedOut = &W::StopOnTimeOut},
    {.state = kNextFile,
     .enter = &W::EnterNextFile,
     .wait = {WaitKind::kDeadline, 5, "No reply from Unit at state 2"},
     .timedOut = &W::StopOnTimeOut},
    {.state = kWaitSetupReply,
     .enter = &W::EnterSetup,
     .reply = WEB_SetupRep,
     .onReply = &W::OnSetupReply,
     .wait = {WaitKind::kDeadline, 10, "No reply when waiting for setup"},
     .timedOut = &W::AbandonOnTimeOut},
    {.state = kWaitDataReply,
     .enter = &W::SendChunk,
     .reply = WEB_DataRep,
     .onReply = &W::OnDataReply,
     .wait = {WaitKind::kResendWait, 2, "No reply when downloading data"},
     .resend = &W::ResendLastFrame,
     .timedOut = &W::AbandonOnTimeOut},
    {.state = kWaitCrcReply,
     .enter = &W::EnterCrcCheck,
     .reply = WEB_ChkCrcRep,
     .onReply = &W::OnCrcReply,
     .wait = {WaitKind::kDeadline, 5, "No reply when waiting for CRC"},
     .timedOut = &W::AbandonOnTimeOut},
    {.state = kWaitWriteReply,
     .enter = &W::EnterWrite,
     .reply = WEB_WriteRep,
     .onReply = &W::OnWriteReply,
     .wait = {WaitKind::kWorkingWait, 0, "No reply when writing"},
     .resend = &W::WarnMissedWriteWorking,
     .timedOut = &W::AbandonOnTimeOut},
    {.state = kWaitCancelReply,
     .enter = &W::EnterCancel,
     .reply = WEB_PingRep,
     .onReply = &W::OnCancelReply,
     .wait = {WaitKind::kDeadline, 2},
     .timedOut = &W::Stop},
    {.state = kWaitUsbClosed,
     .enter = &W::EnterUsbClosed,
     .wait = {WaitKind::kDeadline, 20},
     .timedOut = &W::ReopenUsb},
    {.state = kWaitUsbReopened,
     .enter = &W::EnterUsbReopened,
     .wait = {WaitKind::kDeadline, 2},
     .timedOut = &W::PingReopenedUnit},
    {.state = kWaitRestart, .enter = &W::EnterRestart, .onPing = &W::OnUnitUp, .tick = &W::OnRestartTick},
};

std::span<const WebPageLoaderEngine::StateTable::Row> WebPageLoaderEngine::StateRows() { return kStateRows; }
