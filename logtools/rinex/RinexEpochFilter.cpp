#include "logtools/rinex/RinexEpochFilter.h"

#include <cmath>

#include "logtools/rinex/RinexTime.h"
#include "message/Units.h"

namespace {

// An epoch this much short of the interval is still on time (receiver clock steps).
constexpr double kIntervalTolerance = 0.01;
// Two epochs this much more than one interval apart are still one interval apart.
constexpr double kIntervalExcess = 1.0 / (1 << 23);
constexpr double kAlignmentTolerance = 0.01;
constexpr uint32_t kLargestAlignedInterval = 30;

// Week + seconds x 1e-6, the form of the job's start and end times.
double WindowTime(int week, double seconds) { return week + seconds * 1e-6; }

}  // namespace

RinexEpochFilter::RinexEpochFilter(const RinexJobParams& params)
    : intervalSet_(params.intervalSet && params.interval > 0),
      interval_(params.interval),
      startSet_(params.startSet),
      start_(params.start),
      endSet_(params.endSet),
      end_(params.end) {}

bool RinexEpochFilter::FollowsByOneInterval(double dt, double interval) {
    return dt >= interval - kIntervalTolerance && dt <= interval + kIntervalExcess;
}

EpochVerdict RinexEpochFilter::Check(int week, double seconds, bool hasObservations) {
    if (!hasObservations) return EpochVerdict::kSkip;

    // Full weeks take part, so a gap of more than half a week does not read as going back.
    const double dt =
        accepted_ ? (week - previousWeek_) * kSecondsPerWeek + (seconds - previousSeconds_) : 0.0;
    if (accepted_ && intervalSet_ && interval_ > dt + kIntervalTolerance) return EpochVerdict::kSkip;
    if (startSet_ && WindowTime(week, seconds) < start_) return EpochVerdict::kSkip;
    if (endSet_ && WindowTime(week, seconds) > end_) return EpochVerdict::kEndOfPass;
    if (!accepted_ && intervalSet_ && interval_ <= kLargestAlignedInterval) {
        const double cycles = seconds / interval_;
        if (std::fabs(cycles - RoundHalfAway(cycles)) > kAlignmentTolerance / interval_)
            return EpochVerdict::kSkip;
    }
    if (accepted_ && dt <= 0.0) return EpochVerdict::kSkip;

    lastDifference_ = dt;
    previousWeek_ = week;
    previousSeconds_ = seconds;
    accepted_ = true;
    return EpochVerdict::kAccept;
}
