#pragma once
// The waits of the multi-image download that share one shape: while the state clock T is under
// the limit, the waiting texts (and the state's resend) on every tick; at the limit, the time-out's
// texts, then the state's time-out step. The texts of each state's wait are in its row of the
// engine's state table.

#include "loaders/LoaderStateClock.h"
#include "loaders/LoaderStateTable.h"
#include "loaders/UnifileDownloadHost.h"
#include "loaders/tables/UnifileTrace.h"

struct UnifileWait {
    // Where the first waiting text goes.
    enum class FirstText { kUser, kTrace, kUserEveryTick };

    int limit = 0;  // waits while T < limit; 0: no wait of this shape
    const char* first = nullptr;
    const char* later = nullptr;  // formatted with T and shown
    int shown = 0;
    FirstText firstText = FirstText::kUser;
    bool laterTraced = false;  // the later text also goes to the State Machine trace
    // User lines at the time-out, formatted with T.
    const char* timeoutTexts[3] = {};
    // State Machine trace at the time-out; nullptr for none.
    const char* timeoutTrace = nullptr;
};

// A state's wait in the engine's table: its texts over USB (and over the other links where no
// network texts are given) and over a network link. The network texts keep the USB wait's limit.
struct UnifileStateWait {
    UnifileWait usb = {};
    UnifileWait network = {};

    bool Active() const { return usb.limit > 0; }
    LoaderWaitTurn Turn(LoaderStateClock&, int t) const {
        return t < usb.limit ? LoaderWaitTurn::kResend : LoaderWaitTurn::kTimedOut;
    }
};

// The waiting texts: first while T is 0 or 1, then later (with T and shown) on the status line.
void ShowUnifileWaiting(UnifileTrace& trace, UnifileDownloadHost& host, int t, const char* first,
                        const char* later, int shown, UnifileWait::FirstText firstText,
                        bool laterTraced = false);
// The same for a wait of the table.
void ShowUnifileWaiting(UnifileTrace& trace, UnifileDownloadHost& host, int t, const UnifileWait& wait);
// A turn of a table's wait: the waiting texts, or the time-out's; a link other than USB takes the
// network texts where the wait has them.
void NoteUnifileWait(UnifileTrace& trace, UnifileDownloadHost& host, bool usb, const UnifileStateWait& wait,
                     LoaderWaitTurn turn, int t);
