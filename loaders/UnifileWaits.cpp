#include "loaders/UnifileWaits.h"

#include "loaders/UnifileDownloadEngine.h"
#include "message/TextHelpers.h"

namespace {

using E = UnifileDownloadEngine;
using W = UnifileWait;
using First = W::FirstText;
using Resend = W::Resend;
using Next = W::OnTimeout;
using Link = W::Link;

const UnifileWait kWaits[] = {
    {E::kInterMissionCom, Link::kAny, 16, "Waiting for receiver to return from reset",
     "Waiting for the receiver to respond after Reset, elapsed: %u seconds (of %u), Sending PING, Please "
     "Stand By...",
     15, First::kUser, true, Resend::kPing,
     {"Waiting for receiver to return from reset timeout. Trying autobaud..."},
     "Timed out during autobaud - going to ZephNormalPing", Next::kSearchRate},
    {E::kPingAfterChangeBaud, Link::kAny, 4, "Pinging the receiver after a baudrate change", nullptr, 0,
     First::kUserEveryTick, false, Resend::kPortPing, {"Can't ping after change baudrate"}, nullptr,
     Next::kFatal},
    {E::kIntermission, Link::kAny, 31, "Waiting for Reset, Sending PING, Please Stand By...",
     "Waiting for Reset, elapsed: %u seconds (of %u), Sending PING, Please Stand By...", 30, First::kUser,
     false, Resend::kPing,
     {"Exceeded retry count - continuing...",
      "The downline load succeeded, but the connection may have been lost...",
      "...you might have to reconnect the port to use the new firmware..."},
     "OnTimer ZephIntermission - going to ZephInitStateMachine", Next::kNextImage},
    {E::kWaitVersion, Link::kAny, 21, "Waiting up to 20 seconds for reply to G5 VERSION BOOTx",
     "Waiting %u seconds (of %u) for reply to G5 VERSION BOOTx", 20, First::kUser, false, Resend::kNothing,
     {"Timeout expired after %u seconds waiting for reply to G5 VERSION BOOTx, use short buffer"},
     "Going to ZephWaitPingBootloadA", Next::kShortBlocks},
    {E::kWaitPingBootloadA, Link::kAny, 31, "Waiting for reply to PING NAV, Sending Another",
     "Waiting %u seconds (of %u) for reply to PING NAV, Sending Another", 30, First::kUser, false,
     Resend::kBootLoadAPing, {"Timeout expired after %u seconds waiting for reply to PING NAV"}, nullptr,
     Next::kBootPingAfterNav},
    {E::kWaitPingBootloadB, Link::kAny, 31, "Waiting for reply to PING BOOT, Sending Another",
     "Waiting %u seconds (of %u) waiting for reply to PING BOOT, Sending Another", 30, First::kTrace, true,
     Resend::kBootLoaderPing, {"Timeout expired after %u seconds waiting for reply to PING BOOT"}, nullptr,
     Next::kFatal},
    {E::kWaitPingBaud, Link::kAny, 31, "Waiting for reply to PING BAUD, Sending Another",
     "Waiting %u seconds (of %u) for reply to PING BAUD, Sending Another", 30, First::kUser, false,
     Resend::kBootLoaderPing,
     {"Timeout expired after %u seconds waiting for reply to PING BAUD", "Can't PING at the new baud rate"},
     nullptr, Next::kFatal},
    {E::kWaitSetup, Link::kAny, 31, "Waiting for reply to Setup Packet",
     "Waiting %u seconds (of %u) for reply to Setup Packet", 30, First::kUser, false, Resend::kNothing,
     {"Timeout expired after %u seconds waiting for reply to SETUP"}, nullptr, Next::kFatal},
    {E::kWaitChkCrc, Link::kAny, 4, "Waiting for reply to Check CRC, Sending Another",
     "Waiting %u seconds (of %u) for reply to Check CRC, Sending Another", 3, First::kUser, false,
     Resend::kCheckCrc, {"Timeout expired after %u seconds waiting for reply to Check CRC"}, nullptr,
     Next::kFatal},
    {E::kWaitErase, Link::kAny, 31, "Waiting for erase flash to complete. Please Stand By.",
     "Waiting %u seconds (of %u) for erase flash to complete. Please Stand By.", 30, First::kTrace, true,
     Resend::kNothing, {"Timeout expired after %u seconds waiting to erase the flash, retries exhausted"},
     nullptr, Next::kFatal},
    {E::kWaitWrite, Link::kAny, 31, "Waiting for write flash to complete. Please Stand By.",
     "Waiting %u seconds (of %u) for write flash to complete. Please Stand By.", 30, First::kTrace, true,
     Resend::kNothing, {"Timeout expired after %u seconds waiting to write the flash, retries exhausted"},
     nullptr, Next::kFatal},
    {E::kWaitLinkReopened, Link::kUsb, 11, "Waiting for the USB Port to Re-Open, Please Stand By...",
     "Waiting for the USB Port to Re-Open, %u of %u seconds so far, Please Stand By...", 10, First::kUser,
     false, Resend::kNothing, {"...send a PING to see if the USB re-open worked."},
     "Going to ZephWaitPingUSBPort", Next::kPingReopenedLink},
    {E::kWaitLinkReopened, Link::kNotUsb, 11, "Waiting for the Ethernet Port to Re-Open, Please Stand By...",
     "...no reply from receiver waiting for the Ethernet Port to Re-Open, %u of %u seconds so far, Please "
     "Stand By...",
     10, First::kUser, true, Resend::kNothing, {"...send a PING to see if the Ethernet re-open worked."},
     "Going to ZephWaitPingUSBPort", Next::kPingReopenedLink},
    {E::kWaitLinkPing, Link::kUsb, 91, "Waiting for the USB Port to reply to PING; sending another",
     "Waiting %u seconds (of %u) for the USB Port to reply to PING; sending another", 90, First::kUser, false,
     Resend::kPortPing, {"Protocol Error Occurred before USB Close/Reopen; attempting retry\n"}, nullptr,
     Next::kFatal},
    {E::kWaitLinkPing, Link::kNotUsb, 91, "Waiting for the Ethernet Port to reply to PING; sending another",
     "Waiting %u seconds (of %u) for the Ethernet Port to reply to PING; sending another", 90, First::kUser,
     false, Resend::kPortPing, {"Protocol Error Occurred before Ethernet Close/Reopen; attempting retry\n"},
     nullptr, Next::kFatal},
    {E::kWaitPioReset, Link::kAny, 21, "Waiting for reply to reset from the PIO board",
     "Waiting for the PIO board to reply to reset, %u of %u seconds so far, Please Stand By...", 20,
     First::kUser, false, Resend::kNothing, {}, nullptr, Next::kFinishImage},
    {E::kSendFinalPioReset, Link::kAny, 21, "Waiting for reply to reset from the PIO board",
     "Waiting for the PIO board to reply to the final reset, %u of %u seconds so far, Please Stand By...", 20,
     First::kUser, false, Resend::kNothing,
     {"Timeout expired after waiting 20 seconds for PIORESET to finish"}, nullptr, Next::kAfterFinalReset},
    {E::kRetryResetWait, Link::kAny, 21, "During Retry, delaying for reset to complete on the GNSS board",
     "During Retry, delaying %u seconds (of %u) for reset to complete on the GNSS board", 20, First::kUser,
     false, Resend::kNothing, {}, nullptr, Next::kResetIoBoard},
    {E::kRetryPioResetWait, Link::kAny, 21, "During Retry, waiting for reply to reset from the PIO board",
     "During Retry, waiting %u seconds (of %u) for reply to reset from the PIO board", 20, First::kUser,
     false, Resend::kNothing, {}, nullptr, Next::kWaitForReceiver},
};

bool LinkFits(Link link, bool usb) { return link == Link::kAny || (link == Link::kUsb) == usb; }

}  // namespace

const UnifileWait* FindUnifileWait(int state, bool usb) {
    for (const UnifileWait& wait : kWaits)
        if (wait.state == state && LinkFits(wait.link, usb)) return &wait;
    return nullptr;
}

void ShowUnifileWaiting(UnifileTrace& trace, UnifileDownloadHost& host, int t, const char* first,
                        const char* later, int shown, UnifileWait::FirstText firstText, bool laterTraced) {
    if (firstText == First::kUserEveryTick) {
        trace.User(first);
    } else if (t <= 1) {
        if (firstText == First::kTrace)
            trace.StateMachine(first);
        else
            trace.User(first);
    } else {
        const std::string text = FormatString(later, unsigned(t), unsigned(shown));
        host.SetStatus(text);
        if (laterTraced) trace.StateMachine(text);
    }
}

void ShowUnifileWaiting(UnifileTrace& trace, UnifileDownloadHost& host, int t, const UnifileWait& wait) {
    ShowUnifileWaiting(trace, host, t, wait.first, wait.later, wait.shown, wait.firstText, wait.laterTraced);
}
