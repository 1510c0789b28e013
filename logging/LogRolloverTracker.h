#pragma once
// When a logging run moves to a new file in a new dated folder: at GPS midnight, from the PVT
// epochs the receiver sends, or at a chosen second of the PC's local day, from the timer ticks;
// or to a new file at each GPS hour, in the folder of its GPS date (the service's hourly files).
// A file holds one day: a run rolls over only when an epoch (or a tick) belongs to a later day
// than its current file, so two PVT messages of one epoch, or ticks that skip the chosen second,
// give exactly one roll-over. At GPS midnight the file changes on the last epoch before midnight
// when the epoch interval predicts that the next one reaches it.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/LocalClock.h"
#include "logging/LogFileStep.h"
#include "model/ReceiverFix.h"

enum class LogRolloverMode { kNone = 0, kGpsMidnight = 1, kLocalTime = 2, kGpsHour = 3 };

class LogRolloverTracker {
  public:
    explicit LogRolloverTracker(const LocalClock& clock) : clock_(clock) {}

    // Starts a run. No roll-over: the first file goes into the directory; local time: into the
    // folder of today's local date; GPS midnight: no file yet, the first usable PVT or tick names
    // its folder.
    LogFileStep StartRun(LogRolloverMode mode, int localRolloverSecond);

    // A "[PVT1B]" or "[PVT2B]" frame received, as the receiver state's fix; null for a frame that
    // did not decode. Only a GPS-midnight run looks at it.
    LogFileStep OnPositionFix(const std::string& name, const ReceiverFix* fix);
    // A tick of the logging session's timer.
    LogFileStep OnTick();

    bool IsWaitingForFirstFolder() const { return waitingFirstFolder_; }

  private:
    LogFileStep GpsStep(LogFileStep::Kind kind, LogFolderSource source, int64_t gpsMs);
    bool RollsOnGpsTime() const;
    // How long one file lasts on GPS time: a day or an hour.
    int64_t GpsFileMs() const;
    LogFileStep LocalDateStep(LogFileStep::Kind kind) const;
    // The line of an epoch that starts a new GPS week or day without moving the run.
    static std::string NewDayLine(const std::string& name, int64_t previousMs, int64_t epochMs);
    // The local day a file belongs to: days start at the chosen second.
    int64_t LocalRolloverDay(const LocalDateTime& now) const;

    const LocalClock& clock_;
    LogRolloverMode mode_ = LogRolloverMode::kNone;
    int localRolloverSecond_ = 0;
    bool waitingFirstFolder_ = false;
    bool noSolutionNoted_ = false;
    // GPS epochs in ms from the start of week 0.
    std::optional<int64_t> lastEpochMs_;
    std::optional<int64_t> epochIntervalMs_;
    // GPS day or hour (from week 0) or local roll-over day of the current file.
    std::optional<int64_t> fileDay_;
};
