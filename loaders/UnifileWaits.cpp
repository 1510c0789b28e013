#include "loaders/UnifileWaits.h"

#include "message/TextHelpers.h"

namespace {

using First = UnifileWait::FirstText;

}  // namespace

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

void NoteUnifileWait(UnifileTrace& trace, UnifileDownloadHost& host, bool usb, const UnifileStateWait& stateWait,
                     LoaderWaitTurn turn, int t) {
    const UnifileWait& wait = !usb && stateWait.network.limit > 0 ? stateWait.network : stateWait.usb;
    if (turn == LoaderWaitTurn::kResend) {
        ShowUnifileWaiting(trace, host, t, wait);
        return;
    }
    for (const char* text : wait.timeoutTexts)
        if (text != nullptr) trace.User(FormatString(text, unsigned(t)));
    if (wait.timeoutTrace != nullptr) trace.StateMachine(wait.timeoutTrace);
}
