#pragma once
// What the command line asked for at start: connects to the receiver's port at its baud rate
// through the connection session, as the connection dialog's "Connect" does, and once the
// receiver answers starts the NTRIP client, the sharing server, the gpsd server, the web page and the base's
// (the servers sooner when asked to). With the GGA left to its default, the client starts once
// the caster's sourcetable is read: a mountpoint it lists with NMEA 0 gets no GGA, any other (not
// listed, or no list to be had) gets it. A connect failure is shown by the session's observers as
// a dialog's would be; a client or server that cannot start is told through the prompter. Later connects by the user, after this one made it or failed,
// start nothing; the service's connects again (Again) start the client anew. UI thread only.

#include <string>

#include "connection/ConnectionSession.h"
#include "ntrip/NtripClientSession.h"
#include "ntrip/NtripSourcetableFetch.h"
#include "platform/Prompter.h"
#include "service/TessaviewBaseStation.h"
#include "service/TessaviewCommandLine.h"
#include "service/TessaviewGpsd.h"
#include "service/WebServiceControl.h"
#include "streamshare/StreamShareSession.h"

class TessaviewStartupRun final : private ConnectionSessionObserver {
  public:
    // Everything given outlives the run; caption is the boxes' title.
    TessaviewStartupRun(const TessaviewStartup& startup, ConnectionSession& connection,
                        NtripClientSession& client, NtripSourcetableFetch& sourcetable,
                        StreamShareSession& share, TessaviewGpsd& gpsd, Prompter& prompter,
                        std::string caption);
    ~TessaviewStartupRun() override;
    TessaviewStartupRun(const TessaviewStartupRun&) = delete;
    TessaviewStartupRun& operator=(const TessaviewStartupRun&) = delete;

    // Where the base station's switches go: its session, our caster and the pushes to casters;
    // without it the switches are not carried out. It outlives the run.
    void SetBaseStation(TessaviewBaseStation& base) { base_ = &base; }
    // Where --web goes: the program's web page; without it the switch is not carried out. It
    // outlives the run.
    void SetWeb(WebServiceControl& web) { web_ = &web; }
    // The web page was asked for and could not start (told already).
    bool WebFailed() const { return webFailed_; }

    // Starts the connect; nothing when no port or network receiver was given.
    void Begin();
    // Starts the sharing, gpsd and base's servers now rather than at the receiver's first answer,
    // once: a port another program holds is told before any receiver answers (the service).
    void StartServers();
    // After the connect ended (failed, or made and the link lost since): connects the same way
    // again; once the receiver answers, the NTRIP client starts again. The servers, started at
    // the first answer, keep listening meanwhile.
    void Again();

  private:
    // ConnectionSessionObserver: once per connect, when the receiver answered; or its failure.
    void ConnectionChanged(const ConnectionState& state, ConnectionChange change) override;
    void Connect();
    void StartClientAndServer();
    void StartClient(const NtripClientSettings& settings);
    void StartBase(const BaseStationStartup& startup);
    void Tell(const std::string& text);

    const TessaviewStartup startup_;
    ConnectionSession& connection_;
    NtripClientSession& client_;
    NtripSourcetableFetch& sourcetable_;
    StreamShareSession& share_;
    TessaviewGpsd& gpsd_;
    TessaviewBaseStation* base_ = nullptr;
    WebServiceControl* web_ = nullptr;
    bool webFailed_ = false;
    Prompter& prompter_;
    const std::string caption_;
    bool begun_ = false;
    // The connect it began has ended, made or failed.
    bool ended_ = false;
    // The servers were started (or failed to).
    bool serversStarted_ = false;
    // The client waits for the caster's sourcetable.
    bool sourcetablePending_ = false;
};
