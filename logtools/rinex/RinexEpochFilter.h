#pragma once
// Which epochs of a log a conversion takes: the same rule for the header scan and for the data
// written, so the header's first and last observation are those of the data.

#include "logtools/rinex/RinexTypes.h"

enum class EpochVerdict {
    kAccept,
    kSkip,
    kEndOfPass,  // past the job's end time
};

class RinexEpochFilter {
  public:
    // Only the job's own interval, start and end take part, so every pass over the log decides
    // alike whatever it learns on the way.
    explicit RinexEpochFilter(const RinexJobParams& params);

    // In log order. An epoch is taken when it has observations, lies in the time window, is at
    // least one interval (less 10 ms) and strictly after the previous one taken, and - for the
    // first one, with an interval of 1..30 s - within 10 ms of a multiple of the interval.
    EpochVerdict Check(int week, double seconds, bool hasObservations);

    // True when an epoch dt seconds after another follows it by one interval: up to 10 ms short
    // (as Check takes it) or exactly. The loss-of-lock digits count such epochs as continuous.
    static bool FollowsByOneInterval(double dt, double interval);

    bool HasAccepted() const { return accepted_; }
    // Seconds from the epoch taken before the last one taken to it; 0 after the first.
    double LastDifference() const { return lastDifference_; }

  private:
    bool intervalSet_;
    double interval_;
    bool startSet_;
    double start_;
    bool endSet_;
    double end_;

    bool accepted_ = false;
    int previousWeek_ = 0;
    double previousSeconds_ = 0.0;
    double lastDifference_ = 0.0;
};
