#pragma once
// The multi-image download's re-open of the USB or network link that the receiver's restart
// breaks: the close and its wait, the re-open, and the pings until the receiver answers on it.
// Qt-free; driven by its sequencer.

#include <string>
#include <vector>

#include "loaders/UnifileLinkReopen.h"
#include "loaders/UnifilePhase.h"
#include "loaders/UnifilePhaseParts.h"

class UnifileReopenPhase : private UnifilePhaseParts {
  public:
    // All outlive the phase; clock only builds the table. replyKeywords are listed anew on the
    // re-opened link.
    UnifileReopenPhase(UnifileSequence& sequence, UnifileBoardLink& link, UnifileTrace& trace,
                       UnifileDownloadHost& host, const Clock& clock, std::vector<std::string> replyKeywords);

    UnifilePhase& States() { return states_; }

  private:
    using States_ = UnifilePhaseStates<UnifileReopenPhase>;
    friend States_;
    static const States_::Row kRows[];

    void EnterLinkClosed() { reopen_.StartClose(link_.IsUsb()); }
    void LinkClosedTick(int t);
    void EnterLinkReopened();
    void PingReopenedLink();
    void OnLinkPingAnswered();

    UnifileLinkReopen reopen_;
    States_ states_;
};
