#pragma once
// What the loss-of-lock rule remembers of each phase between epochs, kept apart from the epochs:
// by satellite and phase (a RINEX 2 frequency, 0 for L1 and 1 for L2, or a RINEX 3 slot) the slip
// counter and time of the phase last written. A satellite that one frame does not observe, written
// or not, starts afresh when it is back.

#include <cstdint>
#include <vector>

#include "logtools/rinex/RinexEpochView.h"
#include "logtools/rinex/RinexLossOfLock.h"

class RinexPhaseMemory {
  public:
    RinexPhaseMemory();

    // Every frame in log order, the ones no file takes too: the view's satellites keep what they
    // remember when the frame before observed them as well, the others start afresh.
    void Observe(const RinexEpochView& view);
    // Every satellite starts afresh at the next frame observed (a block log's every block).
    void ForgetAll();

  private:
    // Plain data, so the table starts as zeros in one sweep (a value-initialized vector).
    struct Phase {
        uint8_t slipCount;
        double lastTime;  // 0 when none
    };

  public:
    // The phases of one satellite of the frame last observed: found once for all its phases.
    class SatellitePhases {
      public:
        explicit SatellitePhases(Phase* phases) : phases_(phases) {}
        // The phase's loss-of-lock digit by RinexPhaseLossOfLock; remembers the phase (or
        // forgets it, when absent).
        int LossOfLock(int phase, bool present, uint8_t slipCount, double now, double interval) {
            Phase& memory = phases_[phase];
            return RinexPhaseLossOfLock(present, slipCount, memory.slipCount, memory.lastTime, now, interval);
        }

      private:
        Phase* phases_;
    };

    SatellitePhases PhasesOf(const SatelliteKey& key) { return SatellitePhases(satellites_[key.Ordinal()].phases); }

    // One phase's loss-of-lock digit, as SatellitePhases::LossOfLock gives it.
    int LossOfLock(const SatelliteKey& key, int phase, bool present, uint8_t slipCount, double now,
                   double interval) {
        return PhasesOf(key).LossOfLock(phase, present, slipCount, now, interval);
    }

  private:
    struct Satellite {
        uint64_t lastFrame;  // the frame that last observed it
        Phase phases[kGnssMaxSignalSlots];
    };

    std::vector<Satellite> satellites_;  // by SatelliteKey::Ordinal
    uint64_t frame_ = 1;
};
