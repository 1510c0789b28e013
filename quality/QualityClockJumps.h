#pragma once
// Receiver clock jumps: a step of whole milliseconds that every pseudorange of an epoch takes at
// once (what a receiver does that keeps its clock within a millisecond of GPS time), or a step of
// the epoch's own clock offset.

#include <map>
#include <optional>
#include <vector>

class QualityClockJumps {
  public:
    // The residual of a pseudorange is its change from the last epoch less the change its last
    // rate predicts. A jump: every residual (two satellites at least) within kAgreementM of their
    // median, and the median within kMillisecondToleranceM of a non-zero number of milliseconds
    // of light travel.
    static constexpr double kAgreementM = 2000.0;
    static constexpr double kMillisecondToleranceM = 15000.0;
    // A clock offset that moves this much from its last rate's prediction has jumped.
    static constexpr double kOffsetJumpS = 0.5e-3;

    // Starts an epoch dt seconds after the last one (none for the first); continuous: the epochs
    // follow each other without a gap, else the rates start again.
    void BeginEpoch(double seconds, bool continuous);
    // One satellite's pseudorange (one code, the same every epoch), m.
    void AddRange(int satellite, double rangeM);
    // True when the epoch's ranges or its clock offset jumped; the rates then go on from after the
    // jump.
    bool EndEpoch(std::optional<double> clockOffsetS);

  private:
    struct Track {
        double range = 0;
        double seconds = 0;
        std::optional<double> rate;
    };
    struct Pending {
        int satellite;
        double range;
    };

    double seconds_ = 0;
    double previousSeconds_ = 0;
    bool continuous_ = false;
    std::map<int, Track> tracks_;
    std::vector<Pending> pending_;
    std::optional<double> lastOffset_;
    std::optional<double> offsetRate_;
    double lastOffsetSeconds_ = 0;
};
