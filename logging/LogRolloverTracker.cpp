#include "logging/LogRolloverTracker.h"

#include "logging/DatedLogFolder.h"
#include "message/TextHelpers.h"

LogFileStep LogRolloverTracker::StartRun(LogRolloverMode mode, int localRolloverSecond) {
    mode_ = mode;
    localRolloverSecond_ = localRolloverSecond;
    waitingFirstFolder_ = RollsOnGpsTime();
    lastEpochMs_.reset();
    epochIntervalMs_.reset();
    fileDay_.reset();
    switch (mode) {
        case LogRolloverMode::kGpsMidnight:
        case LogRolloverMode::kGpsHour:
            return {};
        case LogRolloverMode::kLocalTime:
            fileDay_ = LocalRolloverDay(clock_.Now());
            return LocalDateStep(LogFileStep::Kind::kFirstFile);
        case LogRolloverMode::kNone:
            break;
    }
    LogFileStep step;
    step.kind = LogFileStep::Kind::kFirstFile;
    return step;
}

LogFileStep LogRolloverTracker::OnPositionFix(const std::string& name, const ReceiverFix* fix) {
    LogFileStep step;
    if (!RollsOnGpsTime()) return step;
    if (fix == nullptr || !fix->gpsTime) {
        step.lines.push_back(FormatString("Unexpected error in %s message.", name.c_str()));
        return step;
    }
    if (!fix->HasSolution()) {
        if (!noSolutionNoted_) {
            step.lines.push_back(FormatString(
                "Unable to use %s message for GPS Time - no navigation solution.", name.c_str()));
            noSolutionNoted_ = true;
        }
        return step;
    }
    noSolutionNoted_ = false;

    const GpsTime& time = *fix->gpsTime;
    const int64_t epochMs = int64_t(time.week) * kGpsMsPerWeek + time.millisecondsOfWeek;
    if (waitingFirstFolder_) {
        waitingFirstFolder_ = false;
        lastEpochMs_ = epochMs;
        fileDay_ = epochMs / GpsFileMs();
        return GpsStep(LogFileStep::Kind::kFirstFile, LogFolderSource::kGpsDate, epochMs);
    }
    if (lastEpochMs_ && epochMs < *lastEpochMs_) {
        // Time ran backwards: no interval can be formed with this epoch; the next one starts afresh.
        const int lastWeek = int(*lastEpochMs_ / kGpsMsPerWeek);
        const int lastTowMs = int(*lastEpochMs_ % kGpsMsPerWeek);
        if (time.week != lastWeek) {
            step.lines.push_back(FormatString("Skipping over %s - the week (%d) differs from last (%d).",
                                              name.c_str(), int(time.week), lastWeek));
        } else {
            step.lines.push_back(FormatString("Skipping over %s - the time (%d) is smaller than last (%d).",
                                              name.c_str(), int(time.millisecondsOfWeek), lastTowMs));
        }
        lastEpochMs_ = epochMs;
        epochIntervalMs_.reset();
        return step;
    }
    const std::optional<int64_t> previousEpochMs = lastEpochMs_;
    // A second message of the same epoch keeps the interval of the epochs before it.
    if (lastEpochMs_ && epochMs > *lastEpochMs_) epochIntervalMs_ = epochMs - *lastEpochMs_;
    lastEpochMs_ = epochMs;

    const int64_t day = epochMs / kGpsMsPerDay;
    const int64_t period = epochMs / GpsFileMs();
    if (!fileDay_) {  // the first epoch of a file opened before any PVT names it
        fileDay_ = period;
        return step;
    }
    if (period > *fileDay_) {  // a gap in the epochs: the prediction had no epoch to act on
        fileDay_ = period;
        return GpsStep(LogFileStep::Kind::kNextFile, LogFolderSource::kGpsDate, epochMs);
    }
    if (epochIntervalMs_) {
        const int64_t nextEpochMs = epochMs + *epochIntervalMs_;
        if (nextEpochMs / GpsFileMs() > *fileDay_) {
            fileDay_ = nextEpochMs / GpsFileMs();
            return GpsStep(LogFileStep::Kind::kNextFile, LogFolderSource::kGpsNextEpoch, nextEpochMs);
        }
    }
    // The first epoch of a day the file already moved to: it moves nothing.
    if (previousEpochMs && day != *previousEpochMs / kGpsMsPerDay)
        step.lines.push_back(NewDayLine(name, *previousEpochMs, epochMs));
    return step;
}

std::string LogRolloverTracker::NewDayLine(const std::string& name, int64_t previousMs, int64_t epochMs) {
    const int week = int(epochMs / kGpsMsPerWeek);
    const int previousWeek = int(previousMs / kGpsMsPerWeek);
    if (week != previousWeek) {
        return FormatString("Skipping over %s - the week (%d) differs from last (%d).", name.c_str(), week,
                            previousWeek);
    }
    const int day = int(epochMs % kGpsMsPerWeek / kGpsMsPerDay);
    const int previousDay = int(previousMs % kGpsMsPerWeek / kGpsMsPerDay);
    return FormatString("Skipping over %s - the day (%d) differs from last (%d).", name.c_str(), day,
                        previousDay);
}

LogFileStep LogRolloverTracker::OnTick() {
    if (waitingFirstFolder_) {
        // No usable PVT by the first tick: the first folder is named by the local date.
        waitingFirstFolder_ = false;
        return LocalDateStep(LogFileStep::Kind::kFirstFile);
    }
    if (mode_ != LogRolloverMode::kLocalTime) return {};
    const int64_t day = LocalRolloverDay(clock_.Now());
    if (fileDay_ && day <= *fileDay_) return {};
    fileDay_ = day;
    return LocalDateStep(LogFileStep::Kind::kNextFile);
}

bool LogRolloverTracker::RollsOnGpsTime() const {
    return mode_ == LogRolloverMode::kGpsMidnight || mode_ == LogRolloverMode::kGpsHour;
}

int64_t LogRolloverTracker::GpsFileMs() const {
    return mode_ == LogRolloverMode::kGpsHour ? kGpsMsPerDay / 24 : kGpsMsPerDay;
}

LogFileStep LogRolloverTracker::GpsStep(LogFileStep::Kind kind, LogFolderSource source, int64_t gpsMs) {
    LogFileStep step;
    step.kind = kind;
    step.source = source;
    step.folder = DatedLogFolder::ForGpsTime(gpsMs);
    step.lines.push_back(FormatString("Changing to folder %s AT_LOCAL_TIME", step.folder.c_str()));
    return step;
}

LogFileStep LogRolloverTracker::LocalDateStep(LogFileStep::Kind kind) const {
    LogFileStep step;
    step.kind = kind;
    step.source = LogFolderSource::kLocalDate;
    step.folder = DatedLogFolder::ForLocalDate(clock_.Now());
    step.lines.push_back(FormatString("Changing to folder %s using local time %02u:%02u:%02u",
                                      step.folder.c_str(), unsigned(localRolloverSecond_ / 3600),
                                      unsigned(localRolloverSecond_ / 60 % 60),
                                      unsigned(localRolloverSecond_ % 60)));
    return step;
}

int64_t LogRolloverTracker::LocalRolloverDay(const LocalDateTime& now) const {
    return DatedLogFolder::LocalDayNumber(now) - (now.SecondOfDay() < localRolloverSecond_ ? 1 : 0);
}
