#pragma once
// The multi-image download's search for the receiver before each image: the pings until it answers
// after the start or a reset, stepping a serial port through the rates where it stays silent, and
// the ping after the receiver's port changed speed. Qt-free; driven by its sequencer.

#include "loaders/UnifilePhase.h"
#include "loaders/UnifilePhaseParts.h"

class UnifileSearchPhase : private UnifilePhaseParts {
  public:
    // All outlive the phase; clock only builds the table.
    UnifileSearchPhase(UnifileSequence& sequence, UnifileBoardLink& link, UnifileTrace& trace,
                       UnifileDownloadHost& host, const Clock& clock);

    UnifilePhase& States() { return states_; }

  private:
    using States_ = UnifilePhaseStates<UnifileSearchPhase>;
    friend States_;
    static const States_::Row kRows[];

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

    States_ states_;
    int autobaudRate_ = 0;
    int autobaudStart_ = 0;
    // The rate the receiver last answered at, taken again after a reset.
    int resetBaud_ = 0;
};
