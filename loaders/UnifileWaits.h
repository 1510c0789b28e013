#pragma once
// The waits of the multi-image download that share one shape: while the state clock T is under
// the limit, the waiting texts and perhaps a resend on every tick; at the limit, the time-out's
// texts and what follows. The engine looks its state up here on every tick.

#include "loaders/UnifileDownloadHost.h"
#include "loaders/tables/UnifileTrace.h"

struct UnifileWait {
    // Where the first waiting text goes.
    enum class FirstText { kUser, kTrace, kUserEveryTick };
    // What goes out again on every waiting tick.
    // kPing pings the board being loaded; kPortPing always the receiver ("[PING]").
    enum class Resend { kNothing, kPing, kPortPing, kBootLoadAPing, kBootLoaderPing, kCheckCrc };
    // What follows the time-out.
    enum class OnTimeout {
        kFatal,
        kSearchRate,          // the rate search starts again
        kNextImage,           // InitializeStateMachine
        kShortBlocks,         // no version: short blocks, on to the boot-loader hand-over
        kBootPingAfterNav,    // no hand-over answer: the speed, or the boot-loader ping
        kFinishImage,
        kAfterFinalReset,
        kResetIoBoard,        // retry: "[PIORESET]" after the receiver's reset
        kWaitForReceiver,     // retry: on to the wait for the receiver
        kPingReopenedLink,
    };
    // The link a row is for: USB, or the other links (the network) where the texts differ.
    enum class Link { kAny, kUsb, kNotUsb };

    int state;
    Link link;
    int limit;  // waits while T < limit
    const char* first;
    const char* later;  // formatted with T and shown
    int shown;
    FirstText firstText;
    bool laterTraced;  // the later text also goes to the State Machine trace
    Resend resend;
    // User lines at the time-out, formatted with T.
    const char* timeoutTexts[3];
    // State Machine trace at the time-out; nullptr for none.
    const char* timeoutTrace;
    OnTimeout onTimeout;
};

// The wait of a state on a link; nullptr for a state of another shape.
const UnifileWait* FindUnifileWait(int state, bool usb);

// The waiting texts: first while T is 0 or 1, then later (with T and shown) on the status line.
void ShowUnifileWaiting(UnifileTrace& trace, UnifileDownloadHost& host, int t, const char* first,
                        const char* later, int shown, UnifileWait::FirstText firstText,
                        bool laterTraced = false);
// The same for a wait of the table.
void ShowUnifileWaiting(UnifileTrace& trace, UnifileDownloadHost& host, int t, const UnifileWait& wait);
