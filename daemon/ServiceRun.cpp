#include "daemon/ServiceRun.h"

#include <signal.h>

#include <utility>

#include "logging/FileDeviceConfig.h"
#include "flexio/LogFileDevice.h"
#include "streamshare/ShareAddress.h"

ServiceRun::ServiceRun(const TessaviewStartup& startup, ReceiverSessions& sessions,
                       TessaviewStartupRun& startupRun, ReceiverModel& model, LogFileDevice& log,
                       const ServiceNotifier& notifier, RepeatingTimer& tick, RepeatingTimer& watchdog,
                       const Clock& clock, Print print, Quit quit)
    : startup_(startup),
      sessions_(sessions),
      startupRun_(startupRun),
      log_(log),
      notifier_(notifier),
      tick_(tick),
      watchdog_(watchdog),
      clock_(clock),
      print_(std::move(print)),
      quit_(std::move(quit)),
      status_(model, clock) {
    state_.receiver = ReceiverName();
    sessions_.Connection().AddObserver(this);
    sessions_.Logging().AddObserver(this);
}

ServiceRun::~ServiceRun() {
    sessions_.Logging().RemoveObserver(this);
    sessions_.Connection().RemoveObserver(this);
}

std::string ServiceRun::ReceiverName() const {
    if (!startup_.network) return startup_.port;
    return (startup_.network->udp ? "udp://" : "tcp://") +
           FormatShareEndpoint(startup_.network->host, std::stoi(startup_.network->portText));
}

void ServiceRun::Begin() {
    Say("connecting to " + state_.receiver);
    tick_.Start(kTickMs, [this] { OnTick(); });
    if (const std::optional<int> period = notifier_.WatchdogPeriodMs())
        watchdog_.Start(*period, [this] { notifier_.Notify("WATCHDOG=1"); });
    ReportStatus();
    startupRun_.Begin();
}

void ServiceRun::OnSignal(int signal) {
    if (signal == SIGHUP) {
        ReopenLog();
        return;
    }
    if (stopping_) return;
    Say(std::string("stopping on ") + (signal == SIGINT ? "SIGINT" : "SIGTERM"));
    Stop(0);
}

void ServiceRun::Stop(int status) {
    if (stopping_) return;
    stopping_ = true;
    exitStatus_ = status;
    state_.link = ServiceState::Link::kStopping;
    notifier_.Notify("STOPPING=1");
    ReportStatus();
    sessions_.Logging().StopAtOnce();
    tick_.Start(kStoppingTickMs, [this] { OnTick(); });
}

void ServiceRun::OnTick() {
    if (stopping_) {
        tick_.Stop();
        watchdog_.Stop();
        sessions_.StopSharing();
        sessions_.Disconnect();
        quit_(exitStatus_);
        return;
    }
    if (reopenAtMs_ != 0 && clock_.NowMs() >= reopenAtMs_) {
        reopenAtMs_ = 0;
        startupRun_.Again();
    }
    // Counted over the tick's period, whatever else reported the status meanwhile.
    state_.solutionsPerSecond = status_.TakeSolutionRate();
    ReportStatus();
}

void ServiceRun::ReportStatus() {
    state_.gpsdClients = int(sessions_.Gpsd().Status().clients.size());
    if (startup_.share) state_.shareClients = int(sessions_.Share().Status().clients.size());
    if (startup_.base) state_.base = sessions_.Base().Session().State();
    const std::string text = ServiceStatus::Text(state_);
    if (text == lastStatus_) return;
    lastStatus_ = text;
    notifier_.Notify("STATUS=" + text);
}

void ServiceRun::ConnectionChanged(const ConnectionState& state, ConnectionChange change) {
    switch (change) {
        case ConnectionChange::kLinkMade:
            return OnConnected();
        case ConnectionChange::kConnectFailed:
            return OnConnectFailure(state.message);
        case ConnectionChange::kLinkLost:
            return OnLinkLost();
        case ConnectionChange::kMessage:
            return SayOnce(state.message);
        default:
            return;
    }
}

void ServiceRun::OnConnected() {
    if (stopping_) return;
    reopenAtMs_ = 0;
    lastConnectionLine_.clear();
    state_.link = ServiceState::Link::kReceiving;
    Say("the receiver on " + state_.receiver + " answered");
    const bool shareFailed = startup_.share && !sessions_.Share().IsRunning();
    const bool gpsdFailed = startup_.gpsd && !sessions_.Gpsd().IsRunning();
    const bool casterFailed = startup_.base && startup_.base->caster && !sessions_.Base().CasterRunning();
    if (shareFailed || gpsdFailed || casterFailed) {
        // Told already by the start-up run; a service without its servers is no service.
        Stop(1);
        return;
    }
    if (!startup_.logDirectory.empty() && !sessions_.Logging().IsRunning())
        sessions_.Logging().Start(startup_.logDirectory, kLogName, startup_.roll, 0, {});
    ReportStatus();
    if (ready_) return;
    ready_ = true;
    notifier_.Notify("READY=1");
}

void ServiceRun::OnConnectFailure(const std::string& text) {
    if (stopping_) return;
    SayOnce("could not connect to " + state_.receiver + (text.empty() ? "" : ": " + text));
    if (startup_.exitOnLoss) {
        Stop(1);
        return;
    }
    ReopenLater();
}

void ServiceRun::OnLinkLost() {
    if (stopping_) return;
    Say("the receiver on " + state_.receiver + " was lost");
    if (startup_.exitOnLoss) {
        Stop(1);
        return;
    }
    state_.link = ServiceState::Link::kLost;
    ReopenLater();
}

void ServiceRun::ReopenLater() {
    reopenAtMs_ = clock_.NowMs() + kReopenAfterMs;
    ReportStatus();
}

void ServiceRun::SayOnce(const std::string& text) {
    // The handshake repeats its status while it waits, and a receiver away fails every attempt
    // the same way: once is enough until it answers.
    if (text.empty() || text == lastConnectionLine_) return;
    lastConnectionLine_ = text;
    Say(text);
}

void ServiceRun::ShowLogLine(const std::string& text) { Say("log: " + text); }

void ServiceRun::ShowLogFile(const std::filesystem::path& path) {
    if (!path.empty()) Say("logging to " + path.string());
}

void ServiceRun::ReopenLog() {
    const std::filesystem::path file = sessions_.Logging().CurrentFile();
    if (file.empty()) return;
    if (log_.Reconfigure(FileDeviceConfig::LogAppender(file))) {
        Say("log file " + file.string() + " opened again");
        return;
    }
    Say("could not open the log file " + file.string() + " again");
}

void ServiceRun::Say(const std::string& text) { print_(text); }
