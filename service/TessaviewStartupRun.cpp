#include "service/TessaviewStartupRun.h"

#include <utility>

#include "connection/BaudRates.h"

TessaviewStartupRun::TessaviewStartupRun(const TessaviewStartup& startup, ConnectionSession& connection,
                                         NtripClientSession& client, NtripSourcetableFetch& sourcetable,
                                         StreamShareSession& share, TessaviewGpsd& gpsd, Prompter& prompter,
                                         std::string caption)
    : startup_(startup),
      connection_(connection),
      client_(client),
      sourcetable_(sourcetable),
      share_(share),
      gpsd_(gpsd),
      prompter_(prompter),
      caption_(std::move(caption)) {
    connection_.AddObserver(this);
}

TessaviewStartupRun::~TessaviewStartupRun() {
    connection_.RemoveObserver(this);
    // Its answer would come to a run that is gone.
    if (sourcetablePending_) sourcetable_.Cancel();
}

void TessaviewStartupRun::Begin() {
    if ((startup_.port.empty() && !startup_.network) || begun_) return;
    begun_ = true;
    Connect();
}

void TessaviewStartupRun::Again() {
    if (!begun_ || !ended_) return;
    ended_ = false;
    Connect();
}

void TessaviewStartupRun::Connect() {
    if (startup_.network) {
        connection_.SelectLinkKind(LINK_ETHERNET);
        connection_.SetNetwork(*startup_.network);
    } else {
        connection_.SelectLinkKind(LINK_COM);
        connection_.SetSerialPort(SerialPortChoice{startup_.port, "None", false, false});
        connection_.SetBaudIndex(BaudIndexOf(startup_.baud));
    }
    connection_.Connect();
}

void TessaviewStartupRun::ConnectionChanged(const ConnectionState&, ConnectionChange change) {
    // A network link that cannot be made is told as lost: either way the connect has ended.
    if (change == ConnectionChange::kConnectFailed || change == ConnectionChange::kLinkLost) {
        if (begun_) ended_ = true;
        return;
    }
    if (change != ConnectionChange::kLinkMade || !begun_ || ended_) return;
    ended_ = true;
    StartClientAndServer();
}

void TessaviewStartupRun::StartServers() {
    if (serversStarted_) return;
    serversStarted_ = true;
    if (startup_.share) {
        std::string error;
        if (!share_.Start(*startup_.share, &error))
            Tell("The receiver's stream could not be shared: " + error);
    }
    if (startup_.gpsd) {
        std::string error;
        if (!gpsd_.Start(*startup_.gpsd, &error)) Tell("The gpsd server could not start: " + error);
    }
    if (startup_.web && web_ != nullptr) {
        std::string error;
        webFailed_ = !web_->Start(*startup_.web, &error);
        if (webFailed_) Tell("The web server could not start: " + error);
    }
    if (startup_.base && base_ != nullptr) StartBase(*startup_.base);
}

void TessaviewStartupRun::StartClientAndServer() {
    StartServers();
    if (!startup_.ntrip) return;
    if (!startup_.ntrip->sendGga || !startup_.ggaAsTheSourcetableSays) {
        StartClient(*startup_.ntrip);
        return;
    }
    sourcetablePending_ = true;
    sourcetable_.Fetch(startup_.ntrip->caster, startup_.ntrip->version,
                       [this](const NtripSourcetableResult& table) {
                           sourcetablePending_ = false;
                           NtripClientSettings settings = *startup_.ntrip;
                           for (const NtripMountpoint& mountpoint : table.mountpoints)
                               if (mountpoint.mountpoint == settings.mountpoint && !mountpoint.needsGga)
                                   settings.sendGga = false;
                           // The receiver went while the list came: nothing to start for.
                           if (connection_.IsConnected()) StartClient(settings);
                       });
}

void TessaviewStartupRun::StartClient(const NtripClientSettings& settings) {
    if (!client_.Start(settings)) Tell("The NTRIP client could not start: " + client_.Status().lastError);
}

void TessaviewStartupRun::StartBase(const BaseStationStartup& startup) {
    BaseStationSession& session = base_->Session();
    if (startup.msm) {
        BaseMessageSettings settings = session.MessageSettings();
        settings.msm = *startup.msm;
        session.SetMessageSettings(settings);
    }
    if (startup.position) session.UsePosition(*startup.position);
    if (startup.surveyIn) session.StartSurveyIn(*startup.surveyIn, startup.surveyAntennaHeightM);
    if (startup.caster && !base_->StartCaster(*startup.caster, startup.casterMount))
        Tell("The caster could not start: " + base_->CasterError());
    for (size_t i = 0; i < startup.ntripServers.size(); ++i) {
        const int index = int(i);
        if (!base_->StartPush(index, startup.ntripServers[i]))
            Tell("The NTRIP server could not start: " + base_->Server(index).Status().lastError);
    }
}

void TessaviewStartupRun::Tell(const std::string& text) {
    prompter_.Ask(text, caption_, PromptButtons::Ok, PromptIcon::Warning);
}
