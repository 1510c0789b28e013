#pragma once
// The program's NTRIP client: the engine with its socket transports, timers and the program's
// clock, the receiver model's position and the receiver's port as its ends, the sourcetable fetch
// "Get list" runs and the one the command line looks its mountpoint up with, and the keyring its password may be kept in. Owned with the program's
// sessions, so it runs with its dialog closed; the receiver's disconnect stops it. UI thread only.

#include "app/ReceiverCorrectionSink.h"
#include "app/ReceiverPositionSource.h"
#include "connection/ConnectionSession.h"
#include "ntrip/NtripClientSession.h"
#include "ntrip/NtripSocketTransport.h"
#include "ntrip/NtripSourcetableFetch.h"
#include "platform/UiThreadHandoff.h"
#include "platform/keychain/QtKeychainSecretStore.h"
#include "platform/qt/QtRepeatingTimer.h"

class ReceiverModel;

class TessaviewNtrip final : private ConnectionSessionObserver {
  public:
    // Everything given outlives this object. transport: how the sockets connect (a test trusts
    // its own CA there).
    TessaviewNtrip(MessageRouter& router, ReceiverLink& link, const ReceiverModel& model,
                   ConnectionSession& connection, const Clock& clock,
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
    SecretStore& Secrets() { return secrets_; }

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
    QtRepeatingTimer clientTimer_;
    QtRepeatingTimer fetchTimer_;
    QtRepeatingTimer startupFetchTimer_;
    ReceiverPositionSource position_;
    ReceiverCorrectionSink corrections_;
    NtripClientSession client_;
    NtripSourcetableFetch fetch_;
    NtripSourcetableFetch startupFetch_;
    QtKeychainSecretStore secrets_;
};
