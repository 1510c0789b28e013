#pragma once
// What the service does with its sessions: connects as the switches say, tells systemd READY=1
// once the receiver answered and its status every second, feeds the watchdog from the loop, logs
// from each connect, opens a lost receiver again, ever more slowly while it stays away (or, with
// --exit-on-loss, ends with status 1), stops on SIGTERM or SIGINT once the log is closed and opens
// the log file again on SIGHUP, asking the receiver for what a file begins with. A log that cannot
// be written (a folder it may not write, a full disk) is tried again every minute and on SIGHUP
// while the status says so; with --log-required, one that cannot be written at start ends the
// service with status 1. With --rinex each log file, once closed, is converted to RINEX 3.05,
// and a stop waits for the last one. Every change of state is one line for standard error. Qt-free; on the
// router's thread.

#include <functional>
#include <string>
#include <vector>

#include "connection/ConnectionSessionObserver.h"
#include "liverinex/LiveRinexObserver.h"
#include "logging/LoggingSessionObserver.h"
#include "ntrip/ReconnectBackoff.h"
#include "daemon/ServiceNotifier.h"
#include "daemon/ServiceStatus.h"
#include "platform/Clock.h"
#include "platform/RepeatingTimer.h"
#include "service/ReceiverSessions.h"
#include "service/TessaviewCommandLine.h"
#include "service/TessaviewStartupRun.h"

class LogFileDevice;

class ServiceRun final : private ConnectionSessionObserver,
                         private LoggingSessionObserver,
                         private LiveRinexObserver {
  public:
    using Print = std::function<void(const std::string& line)>;
    // Ends the program's loop with this exit status.
    using Quit = std::function<void(int status)>;

    static constexpr int kTickMs = 1000;
    static constexpr int kStoppingTickMs = 100;
    // A lost receiver is tried again this long after; each attempt that fails doubles the wait,
    // up to a minute.
    static constexpr int64_t kReopenAfterMs = 2000;
    // A log that could not be written is tried again this long after.
    static constexpr int64_t kLogRetryMs = 60000;
    static constexpr const char* kLogName = "LOG.DAT";

    // Everything given outlives the run.
    ServiceRun(const TessaviewStartup& startup, ReceiverSessions& sessions, TessaviewStartupRun& startupRun,
               ReceiverModel& model, LogFileDevice& log, const ServiceNotifier& notifier,
               RepeatingTimer& tick, RepeatingTimer& watchdog, const Clock& clock, Print print, Quit quit);
    ~ServiceRun() override;
    ServiceRun(const ServiceRun&) = delete;
    ServiceRun& operator=(const ServiceRun&) = delete;

    void Begin();
    // SIGTERM or SIGINT stops, SIGHUP opens the log file again.
    void OnSignal(int signal);
    // Stops the sessions, the log first, then quits with status.
    void Stop(int status);

  private:
    // ConnectionSessionObserver
    void ConnectionChanged(const ConnectionState& state, ConnectionChange change) override;
    void OnConnected();
    void OnConnectFailure(const std::string& text);
    void OnLinkLost();
    // Whether a server asked for could not start: told already by the start-up run.
    bool ServerFailed() const;
    // LoggingSessionObserver
    void ShowLogLine(const std::string& text) override;
    void ShowLogFile(const std::filesystem::path& path) override;
    void ShowRunning(bool running) override;
    void Notify(const std::string& text) override;
    void Tell(const std::string& text) override { Say(text); }
    // LiveRinexObserver
    void ShowRinexResult(const std::string& line, bool) override { Say(line); }

    void OnTick();
    void ReopenLog();
    // Starts the log run; a run that cannot start is told, tried again later or, when required
    // and never written yet, stops the service.
    void StartLogging();
    // The log asked for is not written: says so once, and tries again later.
    void NotLogging(const std::string& reason);
    void RetryLog();
    void ReportStatus();
    // The receiver tried again after this wait.
    void ReopenAfter(int64_t delayMs);
    void Say(const std::string& text);
    // Say, unless it was the last connection line said.
    void SayOnce(const std::string& text);
    std::string ReceiverName() const;

    const TessaviewStartup startup_;
    ReceiverSessions& sessions_;
    TessaviewStartupRun& startupRun_;
    LogFileDevice& log_;
    const ServiceNotifier& notifier_;
    RepeatingTimer& tick_;
    RepeatingTimer& watchdog_;
    const Clock& clock_;
    const Print print_;
    const Quit quit_;
    ServiceStatus status_;
    ServiceState state_;
    std::string lastStatus_;
    // The handshake's last line or the last connect failure, since the receiver last answered.
    std::string lastConnectionLine_;
    bool ready_ = false;
    // When the receiver is tried again; 0: not waiting to.
    int64_t reopenAtMs_ = 0;
    // The wait after each attempt that failed since the receiver last answered.
    ReconnectBackoff reopenBackoff_{int(kReopenAfterMs / 1000)};
    // When the log is tried again; 0: not waiting to.
    int64_t logRetryAtMs_ = 0;
    // Why the log asked for is not written now, for the status; empty while it is.
    std::string logProblem_;
    // The logging session's last notice, the reason a log stopped or would not start.
    std::string lastLogNotice_;
    // The run is being started or stopped here, so its end is no failure to tell.
    bool logStartStop_ = false;
    // The run's lines while a log that failed is tried again, said only if it starts.
    std::vector<std::string> heldLogLines_;
    // A log file was written at some time.
    bool loggedOnce_ = false;
    bool stopping_ = false;
    int exitStatus_ = 0;
};
