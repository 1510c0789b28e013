#pragma once
// The multi-image download's search for the receiver before each image: the pings until it answers
// after the start or a reset, stepping a serial port through the rates where it stays silent, and
// the ping after the receiver's port changed speed. Qt-free; driven by its sequencer.

#include "loaders/UnifileBoardLink.h"
#include "loaders/UnifilePhase.h"
#include "loaders/UnifileSequence.h"

class UnifileSearchPhase {
  public:
    // All outlive the phase; clock only builds the table.
    UnifileSearchPhase(UnifileSequence& sequence, UnifileBoardLink& link, UnifileTrace& trace,
                       UnifileDownloadHost& host, const Clock& clock);

    UnifilePhase& States() { return states_; }

  private:
    using States_ = UnifilePhaseStates<UnifileSearchPhase>;
    friend States_;
    static const States_::Row kRows[];

    void NoteWait(const UnifileStateWait& wait, LoaderWaitTurn turn, int t) {
        NoteUnifileWait(trace_, host_, link_.IsUsb(), wait, turn, t);
    }
    void EnterNormalPing();
    void EnterNormalPing2();
    void EnterInterMissionCom();
    void EnterPingAfterChangeBaud();
    void OnSearchPingAnswered();
    void OnNewRatePingAnswered();
    void OnResetPingAnswered();
    void SearchRateTick(int t);
    void SearchRateAgain();
    void NextImage();
    void Ping() { link_.Ping(); }
    void SendPingPort() { link_.SendPingPort(); }
    void Fatal() { sequence_.Fatal(); }

    UnifileSequence& sequence_;
    UnifileBoardLink& link_;
    UnifileTrace& trace_;
    UnifileDownloadHost& host_;
    States_ states_;
    int autobaudRate_ = 0;
    int autobaudStart_ = 0;
    // The rate the receiver last answered at, taken again after a reset.
    int resetBaud_ = 0;
};
