#pragma once
// What each phase of the multi-image download keeps: its sequencer, the link the phases share, the
// trace and the host, and the steps their rows have in common.

#include "loaders/UnifileBoardLink.h"
#include "loaders/UnifileSequence.h"
#include "loaders/UnifileWaits.h"

class UnifilePhaseParts {
  protected:
    // All outlive the phase.
    UnifilePhaseParts(UnifileSequence& sequence, UnifileBoardLink& link, UnifileTrace& trace,
                      UnifileDownloadHost& host)
        : sequence_(sequence), link_(link), trace_(trace), host_(host) {}
    // Virtual so these parts sit first in a phase: a row's step taken from here then needs no
    // adjustment of the phase's address.
    virtual ~UnifilePhaseParts() = default;

    // The waiting and time-out texts of a wait of the phase's rows.
    void NoteWait(const UnifileStateWait& wait, LoaderWaitTurn turn, int t) {
        NoteUnifileWait(trace_, host_, link_.IsUsb(), wait, turn, t);
    }
    void Ping() { link_.Ping(); }
    void SendPingPort() { link_.SendPingPort(); }
    void Fatal() { sequence_.Fatal(); }

    UnifileSequence& sequence_;
    UnifileBoardLink& link_;
    UnifileTrace& trace_;
    UnifileDownloadHost& host_;
};
