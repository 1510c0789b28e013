#pragma once
// RINEX 3.05 beside a logging run. Observes the logging session: each log file the run leaves
// (a roll-over, a stop, the run's end) is converted, once closed and whole, by Obsforge's rules
// on a worker, so the files are byte for byte what obsforge makes of that log; the run's roll-over
// is the RINEX files' period. The file is opened for reading as soon as the run names it, so a
// log moved away (logrotate) is still the one converted. Conversions queue and run one at a time;
// a failure is told to the observers and never touches the log. UI thread only; never blocks.

#include <deque>
#include <filesystem>
#include <optional>
#include <string>

#include "liverinex/LiveRinexObserver.h"
#include "liverinex/LiveRinexOptions.h"
#include "logging/LoggingSessionObserver.h"
#include "logtools/rinex/RinexControl.h"
#include "platform/MessageRouter.h"
#include "platform/ObserverList.h"
#include "platform/OwnedWorker.h"
#include "platform/UniqueFile.h"

class LiveRinexWriter final : public LoggingSessionObserver {
  public:
    // The router is the UI thread's and outlives the writer.
    explicit LiveRinexWriter(MessageRouter& router);
    // A conversion still running is cancelled; queued ones are dropped.
    ~LiveRinexWriter() override;
    LiveRinexWriter(const LiveRinexWriter&) = delete;
    LiveRinexWriter& operator=(const LiveRinexWriter&) = delete;

    void AddObserver(LiveRinexObserver* observer) { observers_.Add(observer); }
    void RemoveObserver(LiveRinexObserver* observer) { observers_.Remove(observer); }

    // RINEX for the log files the run opens from now on; none: no RINEX. The file being
    // written keeps the choice it was opened with.
    void SetOptions(const std::optional<LiveRinexOptions>& options) { options_ = options; }
    const std::optional<LiveRinexOptions>& Options() const { return options_; }

    // The log file written now (empty: none): the one before it is closed and is converted.
    void ShowLogFile(const std::filesystem::path& path) override;
    // Converts what the current log file holds now and goes on with the file at the same path,
    // which the service has just opened again (SIGHUP): a file moved away is converted whole, one
    // still there again, in full, when it closes.
    void LogFileReopened();

    // No conversion runs or waits.
    bool Idle() const { return !running_ && queue_.empty(); }

  private:
    struct Conversion {
        std::filesystem::path log;
        LiveRinexOptions options;
        UniqueFile input;
    };
    struct Outcome {
        std::string line;
        bool failed = false;
    };

    // The file at path, opened for reading, becomes the current one when RINEX is asked for.
    void Follow(const std::filesystem::path& path);
    void Queue(Conversion conversion);
    void StartNext();
    void Finished(const Outcome& outcome);
    // On the worker's thread.
    static Outcome Convert(Conversion& conversion, const RinexControl& control);

    ObserverList<LiveRinexObserver> observers_;
    std::optional<LiveRinexOptions> options_;
    std::optional<Conversion> current_;
    std::deque<Conversion> queue_;
    // The conversion on the worker, while running_.
    std::optional<Conversion> converting_;
    bool running_ = false;
    RinexControl control_;
    OwnedWorker worker_;  // last: it stops before what its job uses goes
};
