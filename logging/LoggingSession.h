#pragma once
// The program's logging run: its files (LogFileRun), its roll-overs (LogRolloverTracker), the
// requests that begin each file, the late ping, and the stop that lets the queues clear first.
// Owned by the program, so logging needs no window; the logging dialog checks the user's choices,
// starts and stops the run and shows it. It reads the profile's end and the fix of each position
// frame from the receiver model, and receives the I/O layer's connection events as a window of the
// router. UI thread only; never blocks.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/LocalClock.h"
#include "logging/LogFileRun.h"
#include "logging/LogRolloverTracker.h"
#include "logging/LoggingSessionObserver.h"
#include "flexio/ReceiverSubscriptions.h"
#include "model/ReceiverWindowServices.h"
#include "platform/MessageTarget.h"
#include "platform/ObserverList.h"
#include "platform/RepeatingTimer.h"

class LoggingSession final : public MessageTarget, private ReceiverStateObserver {
  public:
    static constexpr int kGpsTimerMs = 5000;
    static constexpr int kLocalTimerMs = 1000;
    static constexpr int kStopTickLimit = 2;
    static constexpr int64_t kPingDelaySeconds = 5;

    // What each file begins with besides the receiver's identity and configuration.
    struct Preamble {
        bool profile = true;    // the profile, then (with ephemerides) the almanac and ephemerides
        bool ephemeris = true;  // the almanac and the ephemerides
    };

    // Everything given outlives the session.
    LoggingSession(const ReceiverWindowServices& services, LogFileDevice& device, LogFileSystem& files,
                   RepeatingTimer& timer, const LocalClock& clock);
    ~LoggingSession() override;
    LoggingSession(const LoggingSession&) = delete;
    LoggingSession& operator=(const LoggingSession&) = delete;

    // An observer stays until removed and must be removed before it goes.
    void AddObserver(LoggingSessionObserver* observer) { observers_.Add(observer); }
    void RemoveObserver(LoggingSessionObserver* observer) { observers_.Remove(observer); }

    // A run into directory (absolute, existing) under the file name as given. Ignored while a run
    // goes on.
    void Start(const std::filesystem::path& directory, const std::string& name, LogRolloverMode mode,
               int localSecond, Preamble preamble);
    // Starts the stop: the run ends a few ticks later, once the queues have cleared. With no run,
    // a log file open on the device is closed at once.
    void Stop();
    // Ends a run at once, with no countdown, its file closed whole: a service's stop, with no window
    // to tell. With no run, as Stop.
    void StopAtOnce();

    // Asks the receiver again for what a file begins with (its identity, configuration, almanac and
    // ephemerides), for a file the run did not open itself: the service's re-open on SIGHUP.
    // Nothing unless the run reads the receiver.
    void SendPreambleAgain();

    bool IsRunning() const { return running_; }
    // A file has been opened in this run and the run goes on.
    bool IsLoggingActive() const { return loggingActive_; }
    // Whether the run reads the receiver's packets now (the profile's end, the position frames):
    // from its start until its stop begins.
    bool ReadsReceiver() const { return running_ && !stopping_; }
    // The file being written, empty while none is.
    const std::filesystem::path& CurrentFile() const { return run_.CurrentFile(); }
    WindowHandle GetWindowHandle() const { return handle_; }

    intptr_t OnWindowMessage(WindowMessage& msg) override;

  private:
    void OnTick();
    void OnReceiverState(const ReceiverState& state, ReceiverStateMask changes,
                         const ReceiverUpdate& packet) override;
    // Carries out a step of the tracker: a new file gets its preamble, a failure is told.
    void ApplyStep(const LogFileStep& step);
    // Ends the run: no subscription, no timer, no file, and nothing claimed as written.
    void EndRun();
    // True when the receiver was asked for all of it.
    bool SendPreamble();
    bool SendCommand(const std::string& text);
    void OnLogFailed(const std::string& cause);
    void LogText(const std::string& text);
    void ShowLogFile(const std::filesystem::path& path);
    void StartTimer(int periodMs);
    int64_t LocalSeconds() const;

    MessageRouter& router_;
    ReceiverLink& link_;
    ReceiverModel& model_;
    ConnectionEvents& events_;
    RepeatingTimer& timer_;
    const LocalClock& clock_;
    const WindowHandle handle_;
    // Sends on the receiver's port and the network input, whichever are open.
    ReceiverSubscriptions sender_;
    LogFileDevice& device_;
    ObserverList<LoggingSessionObserver> observers_;
    LogFileRun run_;
    LogRolloverTracker tracker_;
    Preamble preamble_;
    bool loggingActive_ = false;
    bool running_ = false;
    bool stopping_ = false;
    int stopTicks_ = 0;
    bool pingPending_ = false;
    // The preamble went out at Start and its replies are held for the first file.
    bool preambleHeld_ = false;
    // Local time of the last preamble, in seconds from 1970-01-01.
    int64_t preambleSecond_ = 0;
};
