#include "daemon/ServiceRun.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "logging/FileDeviceConfig.h"
#include "flexio/LogFileDevice.h"
#include "streamshare/ShareAddress.h"

namespace {

// Why the service could not write into the log folder, found before a receiver answers; empty
// when nothing says it cannot. The open of the file has the last word.
std::string LogFolderProblem(const std::filesystem::path& folder) {
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        return std::strerror(error ? error.value() : ENOTDIR);
    if (access(folder.c_str(), W_OK | X_OK) != 0) return std::strerror(errno);
    return {};
}

}  // namespace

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
    sessions_.LiveRinex().SetOptions(startup_.rinex);
    sessions_.LiveRinex().AddObserver(this);
}

ServiceRun::~ServiceRun() {
    sessions_.LiveRinex().RemoveObserver(this);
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
    // Listening before the receiver answers, so a port another program holds is told at once.
    startupRun_.StartServers();
    // Told already by the start-up run; a service without its servers is no service.
    if (ServerFailed()) return Stop(1);
    startupRun_.Begin();
    if (std::error_code error; startup_.rinex && std::filesystem::exists(startup_.rinex->directory, error)) {
        // Told now, and again for each log file that cannot be converted; a folder still missing
        // is made then.
        const std::string folder = startup_.rinex->directory.string();
        if (const std::string problem = LogFolderProblem(folder); !problem.empty())
            Say("cannot write RINEX into " + folder + ": " + problem);
    }
    if (startup_.logDirectory.empty()) return;
    const std::string problem = LogFolderProblem(startup_.logDirectory);
    if (problem.empty()) return;
    const std::string text = "cannot log into " + startup_.logDirectory + ": " + problem;
    if (startup_.logRequired) {
        Say(text + "; stopping, as --log-required asks");
        return Stop(1);
    }
    Say(text);
    NotLogging(problem);
}

bool ServiceRun::ServerFailed() const {
    const bool shareFailed = startup_.share && !sessions_.Share().IsRunning();
    const bool gpsdFailed = startup_.gpsd && !sessions_.Gpsd().IsRunning();
    const bool casterFailed = startup_.base && startup_.base->caster && !sessions_.Base().CasterRunning();
    return shareFailed || gpsdFailed || casterFailed || startupRun_.WebFailed();
}

void ServiceRun::OnSignal(int signal) {
    if (signal == SIGHUP) {
        if (stopping_) return;
        if (sessions_.Logging().IsRunning()) return ReopenLog();
        if (!startup_.logDirectory.empty()) RetryLog();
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
        // The last log file's RINEX is written before the end.
        if (!sessions_.LiveRinex().Idle()) return;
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
    if (logRetryAtMs_ != 0 && clock_.NowMs() >= logRetryAtMs_) {
        logRetryAtMs_ = 0;
        RetryLog();
    }
    // Counted over the tick's period, whatever else reported the status meanwhile.
    state_.solutionsPerSecond = status_.TakeSolutionRate();
    ReportStatus();
}

void ServiceRun::ReportStatus() {
    state_.gpsdClients = int(sessions_.Gpsd().Status().clients.size());
    if (startup_.share) state_.shareClients = int(sessions_.Share().Status().clients.size());
    if (startup_.base) state_.base = sessions_.Base().Session().State();
    std::string text = ServiceStatus::Text(state_);
    if (!logProblem_.empty() && !stopping_) text += ", not logging: " + logProblem_;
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
    reopenBackoff_.Reset();
    lastConnectionLine_.clear();
    state_.link = ServiceState::Link::kReceiving;
    Say("the receiver on " + state_.receiver + " answered");
    if (!startup_.logDirectory.empty() && !sessions_.Logging().IsRunning()) StartLogging();
    // A log required and not to be had ends the service before it is ready.
    if (stopping_) return;
    ReportStatus();
    if (ready_) return;
    ready_ = true;
    notifier_.Notify("READY=1");
}

void ServiceRun::OnConnectFailure(const std::string& text) {
    if (stopping_) return;
    if (startup_.exitOnLoss) {
        SayOnce("could not connect to " + state_.receiver + (text.empty() ? "" : ": " + text));
        Stop(1);
        return;
    }
    const int delayS = reopenBackoff_.NextDelayS();
    // Said again only when the wait grows: a receiver away for long fills no journal.
    SayOnce("could not connect to " + state_.receiver + (text.empty() ? "" : ": " + text) +
            "; trying again in " + std::to_string(delayS) + " s");
    ReopenAfter(int64_t{delayS} * 1000);
}

void ServiceRun::OnLinkLost() {
    if (stopping_) return;
    // A network link that could not be made comes as lost: an attempt that failed.
    if (state_.link != ServiceState::Link::kReceiving)
        return OnConnectFailure(sessions_.Connection().LastInputFailure());
    Say("the receiver on " + state_.receiver + " was lost");
    if (startup_.exitOnLoss) {
        Stop(1);
        return;
    }
    state_.link = ServiceState::Link::kLost;
    ReopenAfter(kReopenAfterMs);
}

void ServiceRun::ReopenAfter(int64_t delayMs) {
    reopenAtMs_ = clock_.NowMs() + delayMs;
    ReportStatus();
}

void ServiceRun::SayOnce(const std::string& text) {
    // The handshake repeats its status while it waits, and a receiver away fails every attempt
    // the same way: once is enough until it answers.
    if (text.empty() || text == lastConnectionLine_) return;
    lastConnectionLine_ = text;
    Say(text);
}

void ServiceRun::StartLogging() {
    const bool wasFailing = !logProblem_.empty();
    logStartStop_ = true;
    sessions_.Logging().Start(startup_.logDirectory, kLogName, startup_.roll, 0, {});
    logStartStop_ = false;
    std::vector<std::string> runLines;
    runLines.swap(heldLogLines_);
    if (sessions_.Logging().IsRunning()) {
        for (const std::string& line : runLines) Say("log: " + line);
        loggedOnce_ = true;
        logRetryAtMs_ = 0;
        logProblem_.clear();
        if (wasFailing) Say("logging again, into " + sessions_.Logging().CurrentFile().string());
        ReportStatus();
        return;
    }
    // The session told why.
    if (startup_.logRequired && !loggedOnce_) {
        Say("no log can be written; stopping, as --log-required asks");
        return Stop(1);
    }
    NotLogging(lastLogNotice_);
}

void ServiceRun::NotLogging(const std::string& reason) {
    const bool first = logProblem_.empty();
    logProblem_ = reason.empty() ? "the log cannot be written" : reason;
    logRetryAtMs_ = clock_.NowMs() + kLogRetryMs;
    if (first) Say("not logging; the log is tried again every minute and on SIGHUP");
    ReportStatus();
}

void ServiceRun::RetryLog() {
    if (stopping_ || sessions_.Logging().IsRunning()) return;
    // The run begins at the receiver's answer, with what each file begins with.
    if (!sessions_.Connection().IsConnected()) {
        logRetryAtMs_ = clock_.NowMs() + kLogRetryMs;
        return;
    }
    StartLogging();
}

void ServiceRun::ShowRunning(bool running) {
    // A run that ended by itself: its file could not be written.
    if (running || logStartStop_ || stopping_) return;
    NotLogging(lastLogNotice_);
}

void ServiceRun::Notify(const std::string& text) {
    // A log tried again every minute fails the same way each time: once is enough.
    const bool repeated = !logProblem_.empty() && text == lastLogNotice_;
    lastLogNotice_ = text;
    if (!repeated) Say(text);
}

void ServiceRun::ShowLogLine(const std::string& text) {
    // A log tried again that fails again says only its notice, once.
    if (logStartStop_ && !logProblem_.empty()) {
        heldLogLines_.push_back(text);
        return;
    }
    Say("log: " + text);
}

void ServiceRun::ShowLogFile(const std::filesystem::path& path) {
    if (!path.empty()) Say("logging to " + path.string());
}

void ServiceRun::ReopenLog() {
    const std::filesystem::path file = sessions_.Logging().CurrentFile();
    if (file.empty()) return;
    if (log_.Reconfigure(FileDeviceConfig::LogAppender(file))) {
        Say("log file " + file.string() + " opened again");
        sessions_.LiveRinex().LogFileReopened();
        // A file of its own: it begins with the receiver's identity and almanac, as the first did.
        sessions_.Logging().SendPreambleAgain();
        return;
    }
    Say("could not open the log file " + file.string() + " again");
    // The run has no file to write: it ends, and a new one is tried as for any log that failed.
    logStartStop_ = true;
    sessions_.Logging().StopAtOnce();
    logStartStop_ = false;
    NotLogging("could not open " + file.string() + " again");
}

void ServiceRun::Say(const std::string& text) { print_(text); }
