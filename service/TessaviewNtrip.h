#pragma once
// The program's NTRIP client: the engine with its socket transports, timers and the program's
// clock, the receiver model's position and the receiver's port as its ends, the sourcetable fetch
// "Get list" runs and the one the command line looks its mountpoint up with. Owned with the
// program's sessions, so it runs with its dialog closed; the receiver's disconnect stops it.
// Qt-free; its timers are made by the program. UI thread only.

#include "connection/ConnectionSession.h"
#include "service/ReceiverCorrectionSink.h"
#include "service/ReceiverPositionSource.h"
#include "ntrip/NtripClientSession.h"
#include "ntrip/NtripSocketTransport.h"
#include "ntrip/NtripSourcetableFetch.h"
#include "platform/RepeatingTimer.h"
#include "platform/UiThreadHandoff.h"
#include "service/ReceiverCorrectionSink.h"
#include "service/ReceiverPositionSource.h"

class ReceiverModel;

class TessaviewNtrip final : private ConnectionSessionObserver {
  public:
    // Everything given outlives this object. transport: how the sockets connect (a test trusts
    // its own CA there).
    TessaviewNtrip(MessageRouter& router, ReceiverLink& link, const ReceiverModel& model,
                   ConnectionSession& connection, const Clock& clock, const RepeatingTimerMaker& makeTimer,
                   const NtripSocketTransport::Options& transport = {});
    ~TessaviewNtrip() override;
    TessaviewNtrip(const TessaviewNtrip&) = delete;
    TessaviewNtrip& operator=(const TessaviewNtrip&) = delete;

    NtripClientSession& Client() { return client_; }
    NtripSourcetableFetch& SourcetableFetch() { return fetch_; }
    // The command line's look-up of its mountpoint, apart from "Get list" so that neither cancels
    // the other.
    NtripSourcetableFetch& StartupSourcetableFetch() { return startupFetch_; }
    // The rover's position the GGA and the mountpoints' distances are reckoned from.
    const NtripPositionSource& Position() const { return position_; }

    // Stops the client and any fetch; nothing when neither runs.
    void Stop();

  private:
    // ConnectionSessionObserver
    void ConnectionChanged(const ConnectionState& state, ConnectionChange change) override;

    ConnectionSession& connection_;
    // First in, last out: the transports' events come through it until they are gone.
    UiThreadHandoff handoff_;
    NtripSocketTransport streamTransport_;
    NtripSocketTransport fetchTransport_;
    NtripSocketTransport startupFetchTransport_;
    const std::unique_ptr<RepeatingTimer> clientTimer_;
    const std::unique_ptr<RepeatingTimer> fetchTimer_;
    const std::unique_ptr<RepeatingTimer> startupFetchTimer_;
    ReceiverPositionSource position_;
    ReceiverCorrectionSink corrections_;
    NtripClientSession client_;
    NtripSourcetableFetch fetch_;
    NtripSourcetableFetch startupFetch_;
};
