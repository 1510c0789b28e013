#include "webapi/TessaviewWeb.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gpsd/GpsdDevice.h"
#include "web/WebMessages.h"
#include "webapi/WebHistoryJson.h"
#include "webapi/WebJsonObject.h"
#include "webapi/WebSiteFolder.h"

TessaviewWeb::TessaviewWeb(MessageRouter& router, ReceiverModel& model, ConnectionSession& connection,
                           const ReceiverPortSettings& port, const ReceiverHistory& history, RepeatingTimer& tick,
                           const Clock& clock, GateMaker makeGate, Program program)
    : router_(router),
      model_(model),
      connection_(connection),
      port_(port),
      history_(history),
      tick_(tick),
      clock_(clock),
      makeGate_(std::move(makeGate)),
      program_(std::move(program)) {
    AddOwnRoutes();
    if (connection_.IsConnected()) {
        link_ = WebLinkState::kConnected;
        hadLink_ = true;
        state_.SetLink(link_, DeviceName(), clock_.NowMs());
    }
    connection_.AddObserver(this);
}

TessaviewWeb::~TessaviewWeb() {
    Stop();
    connection_.RemoveObserver(this);
}

void TessaviewWeb::AddOwnRoutes() {
    routes_.Add("GET", "/api/v1/state", WebAccess::kSignedIn,
                [this](const WebRequest&) { return WebReply::Json(StateJson()); });
    routes_.Add("GET", "/api/v1/history", WebAccess::kSignedIn, [this](const WebRequest& request) {
        std::string error;
        const std::optional<WebHistoryRequest> asked = WebHistoryRequest::Of(request.query, &error);
        if (!asked) return WebReply::Error(400, error);
        std::string json;
        // The history is the router thread's; the reply is built there, bounded by the width.
        if (!RunOnRouter([&] { json = WebHistoryJson(history_, *asked); }))
            return WebReply::Error(503, "the service is busy; try again");
        return WebReply::Json(std::move(json));
    });
    routes_.Add("GET", "/api/v1/service", WebAccess::kSignedIn, [this](const WebRequest&) {
        std::vector<std::string> lines;
        for (const std::string& line : lines_.Lines()) lines.push_back(WebJsonString(line));
        return WebReply::Json(WebJsonObject()
                                  .Text("version", program_.version)
                                  .Text("program", program_.name)
                                  .Raw("lines", WebJsonArray(lines))
                                  .Raw("config", WebConfigJson(program_.config))
                                  .Close());
    });
}

bool TessaviewWeb::Start(const WebServiceSettings& settings, std::string* error) {
    if (IsRunning()) Stop();
    std::unique_ptr<WebGate> gate = makeGate_(settings, error);
    if (!gate) return false;
    WebServerSettings server = settings.server;
    if (server.siteFolder.empty()) server.siteFolder = WebSiteFolder();
    // On the server's threads: the lines are thread-safe, and the events stay while it runs.
    server.report = [this](const std::string& text) {
        const std::string line = lines_.Add("web: " + text);
        if (events_) events_->Publish("line", WebJsonObject().Text("line", line).Close());
        if (program_.print) program_.print(line);
    };
    runRoutes_ = routes_;
    gate->AddRoutes(runRoutes_);
    // Ready before the first request: the server's threads read them while it runs.
    gate_ = std::move(gate);
    events_ = std::make_unique<WebEventHub>();
    calls_ = std::make_unique<RouterCalls>(router_);
    if (!server_.Start(server, runRoutes_, *gate_, *events_, error)) {
        calls_.reset();
        events_.reset();
        gate_.reset();
        return false;
    }
    // Nothing is built per epoch while no server runs.
    state_.SetReceiver(WebReceiverJson(model_.State().identity));
    model_.AddStateObserver(*this);
    PublishState();
    tick_.Start(kStateEveryMs, [this] { PublishState(); });
    return true;
}

void TessaviewWeb::Stop() {
    if (!calls_) return;
    model_.RemoveStateObserver(*this);
    tick_.Stop();
    // A handler waiting for the router gives up now, so the server's threads can end.
    calls_->Close();
    server_.Stop();
    calls_.reset();
    events_.reset();
    gate_.reset();
}

void TessaviewWeb::Publish(const std::string& name, const std::string& json) {
    if (events_) events_->Publish(name, json);
}

bool TessaviewWeb::RunOnRouter(std::function<void()> call, int timeoutMs) {
    // Only a running server's handlers call: calls_ changes while none runs.
    return calls_ && calls_->Run(std::move(call), timeoutMs);
}

void TessaviewWeb::AddLine(const std::string& line) {
    const std::string kept = lines_.Add(line);
    Publish("line", WebJsonObject().Text("line", kept).Close());
}

std::string TessaviewWeb::StateJson() const { return state_.Json(clock_.NowMs()); }

void TessaviewWeb::PublishState() {
    statePublishedMs_ = clock_.NowMs();
    Publish("state", StateJson());
}

void TessaviewWeb::OnReceiverEpoch(const ReceiverState& state, const ReceiverEpochReport& report) {
    // A reply outside the receiver's cycle (its identity) is no epoch: the age keeps counting.
    if (!report.time) {
        if (report.changes & ReceiverStateChange::kIdentity) state_.SetReceiver(WebReceiverJson(state.identity));
        return;
    }
    const int64_t nowMs = clock_.NowMs();
    state_.SetEpoch(WebEpochPartsOf(state), nowMs);
    if (nowMs - statePublishedMs_ >= kStateLeastGapMs) PublishState();
}

void TessaviewWeb::ConnectionChanged(const ConnectionState& state, ConnectionChange change) {
    WebLinkState link = link_;
    // A connect that failed is told as lost too: only a receiver that was there is lost. The link's
    // phase may be told disconnected before its loss.
    if (change == ConnectionChange::kLinkLost) {
        if (hadLink_) link = WebLinkState::kLost;
        hadLink_ = false;
    } else if (change == ConnectionChange::kPhase && state.phase == ConnectionPhase::kConnected) {
        link = WebLinkState::kConnected;
        hadLink_ = true;
    } else if (change == ConnectionChange::kPhase && state.phase == ConnectionPhase::kDisconnected &&
               link_ == WebLinkState::kConnected) {
        link = WebLinkState::kClosed;
    }
    // Told again on every keep-alive reply: only a change is news.
    if (link == link_) return;
    link_ = link;
    state_.SetLink(link_, DeviceName(), clock_.NowMs());
    PublishState();
}

std::string TessaviewWeb::DeviceName() const {
    if (connection_.State().linkMode == LINK_ETHERNET) {
        const NetworkChoice& network = connection_.OpenedNetwork();
        return GpsdNetworkPath(network.udp, network.host, network.portText);
    }
    return port_.portName;
}
