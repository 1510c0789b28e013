#include "service/TessaviewNtrip.h"

#include "service/NtripHandoff.h"

TessaviewNtrip::TessaviewNtrip(MessageRouter& router, ReceiverLink& link, const ReceiverModel& model,
                               ConnectionSession& connection, const Clock& clock,
                               const RepeatingTimerMaker& makeTimer,
                               const NtripSocketTransport::Options& transport)
    : connection_(connection),
      handoff_(router),
      streamTransport_(HandoffTo(handoff_), transport),
      fetchTransport_(HandoffTo(handoff_), transport),
      startupFetchTransport_(HandoffTo(handoff_), transport),
      clientTimer_(makeTimer()),
      fetchTimer_(makeTimer()),
      startupFetchTimer_(makeTimer()),
      position_(model),
      corrections_(link),
      client_(streamTransport_, *clientTimer_, clock, position_, corrections_),
      fetch_(fetchTransport_, *fetchTimer_, clock),
      startupFetch_(startupFetchTransport_, *startupFetchTimer_, clock) {
    connection_.AddObserver(this);
}

TessaviewNtrip::~TessaviewNtrip() { connection_.RemoveObserver(this); }

void TessaviewNtrip::Stop() {
    client_.Stop();
    fetch_.Cancel();
    startupFetch_.Cancel();
}

void TessaviewNtrip::ConnectionChanged(const ConnectionState& state, ConnectionChange change) {
    if (change == ConnectionChange::kPhase && state.phase == ConnectionPhase::kDisconnected)
        client_.OnReceiverDisconnected();
}
