#pragma once
// The program's web page and its API: owns the web server, its routes, the gate (who may use
// it), the events stream and the calls the server's threads run on the router's thread. Its own
// routes: GET /api/v1/state (the receiver's state, the same numbers as gpsd's TPV and SKY of the
// epoch), GET /api/v1/history, GET /api/v1/service (version, program, the last lines it printed,
// its configuration). Publishes "state" once per receiver epoch (at most every kStateLeastGapMs)
// and every second between (so a receiver gone quiet shows stale), and "line" for each line the
// program prints; it reads the
// model only while the server runs. Owned by the
// program beside the gpsd server, so the command line of both programs starts it. Router thread
// only; never blocks it.

#include <functional>
#include <memory>
#include <string>

#include "connection/ConnectionSession.h"
#include "connection/ReceiverPortSettings.h"
#include "history/ReceiverHistory.h"
#include "model/ReceiverModel.h"
#include "model/ReceiverStateObserver.h"
#include "platform/Clock.h"
#include "platform/RepeatingTimer.h"
#include "service/WebServiceControl.h"
#include "web/RouterCalls.h"
#include "web/WebEventHub.h"
#include "web/WebGate.h"
#include "web/WebRoutes.h"
#include "web/WebServer.h"
#include "webapi/WebApiHost.h"
#include "webapi/WebServiceConfig.h"
#include "webapi/WebServiceLog.h"
#include "webapi/WebStateSnapshot.h"

class MessageRouter;

class TessaviewWeb final : public WebServiceControl,
                           public WebApiHost,
                           private ReceiverStateObserver,
                           private ConnectionSessionObserver {
  public:
    static constexpr int kStateEveryMs = 1000;
    // A faster receiver's epochs go to the pages at most this often (10 Hz with a 20 Hz receiver):
    // a page shows no more, and each is sent to every page open. GET gives every epoch's.
    static constexpr int64_t kStateLeastGapMs = 90;

    // Who may use the server with these settings: users from the file, sessions, CSRF tokens;
    // none with the reason for the user in *error (an address other than the loopback without
    // users and TLS, a users file that cannot be read).
    using GateMaker = std::function<std::unique_ptr<WebGate>(const WebServiceSettings& settings, std::string* error)>;

    struct Program {
        std::string name;     // "tessaviewd"
        std::string version;  // kProgramVersion
        WebConfigEntries config;
        // Prints one of the program's lines from any thread: what the server has to tell.
        std::function<void(const std::string& line)> print;
    };

    // Everything given outlives the web service. The timer ticks the state between epochs.
    TessaviewWeb(MessageRouter& router, ReceiverModel& model, ConnectionSession& connection,
                 const ReceiverPortSettings& port, const ReceiverHistory& history, RepeatingTimer& tick,
                 const Clock& clock, GateMaker makeGate, Program program);
    ~TessaviewWeb() override;
    TessaviewWeb(const TessaviewWeb&) = delete;
    TessaviewWeb& operator=(const TessaviewWeb&) = delete;

    // Listens now with the program's page; false with the reason for the user in *error. A running
    // server is stopped first.
    bool Start(const WebServiceSettings& settings, std::string* error) override;
    void Stop() override;
    bool IsRunning() const override { return server_.IsRunning(); }
    // The port listened on, the system's choice when 0 was asked; 0 when stopped.
    int Port() const { return server_.Port(); }

    // Routes of other parts of the program; added before Start.
    WebRoutes& Routes() { return routes_; }
    // For those parts' live values: an event to every page open.
    void Publish(const std::string& name, const std::string& json) override;
    // From a handler on a server thread: runs call on the router's thread and waits for it, at most
    // timeoutMs; false when it did not run (the server stops, the router is busy).
    bool RunOnRouter(std::function<void()> call, int timeoutMs = RouterCalls::kDefaultTimeoutMs) override;

    // A line the program printed, for the page's service section.
    void AddLine(const std::string& line);

    // The state as GET /api/v1/state gives it now.
    std::string StateJson() const;

  private:
    // ReceiverStateObserver
    void OnReceiverEpoch(const ReceiverState& state, const ReceiverEpochReport& report) override;
    // ConnectionSessionObserver
    void ConnectionChanged(const ConnectionState& state, ConnectionChange change) override;
    std::string DeviceName() const;
    void PublishState();
    void AddOwnRoutes();

    MessageRouter& router_;
    ReceiverModel& model_;
    ConnectionSession& connection_;
    const ReceiverPortSettings& port_;
    const ReceiverHistory& history_;
    RepeatingTimer& tick_;
    const Clock& clock_;
    const GateMaker makeGate_;
    const Program program_;
    WebRoutes routes_;
    WebStateSnapshot state_;
    WebServiceLog lines_;
    WebLinkState link_ = WebLinkState::kClosed;
    // When "state" was last published, on the clock.
    int64_t statePublishedMs_ = 0;
    // A receiver answered on the link now up or just ended.
    bool hadLink_ = false;
    // One run's: the server closes its events stream as it stops, and the calls close before.
    std::unique_ptr<WebGate> gate_;
    std::unique_ptr<WebEventHub> events_;
    std::unique_ptr<RouterCalls> calls_;
    WebRoutes runRoutes_;
    // Last, so its threads stop before what they use goes.
    WebServer server_;
};
