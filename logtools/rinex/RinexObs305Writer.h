#pragma once
// RINEX 3.05 observation files as a format of the engine: the header of the signals seen, then
// per epoch the epoch line and one line per satellite with every type of its system.

#include <array>
#include <string>
#include <vector>

#include "logtools/rinex/RinexObs305Header.h"
#include "logtools/rinex/RinexObsFormat.h"

class RinexObs305Writer : public RinexObsFormat {
  public:
    bool WriteHeader(FILE* obs, const RinexHeaderInfo& header) override;
    // One epoch; phases, which observed the epoch's frame, gives and takes each phase's memory for
    // its loss-of-lock bit. Nothing is written for an epoch without a satellite to list.
    bool WriteEpoch(FILE* obs, const RinexHeaderInfo& header, const RinexEpochView& epoch,
                    RinexPhaseMemory& phases, const RinexObsOptions& options) override;
    // Every line already ends with its own line end.
    bool Finish(FILE* obs) override;

  private:
    struct ListedSatellite {
        const RinexSatelliteView* satellite;
        int system;
        int number;  // as listed, 1..99
    };
    // The RINEX 3 loss-of-lock bits of a satellite's phases, by slot.
    using LossOfLockBits = std::array<int, kGnssMaxSignalSlots>;

    void TakeTypes(const RinexHeaderInfo& header);
    void CollectSatellites(const RinexHeaderInfo& header, const RinexEpochView& epoch,
                           const RinexObsOptions& options);
    static LossOfLockBits TakeLossOfLock(const ListedSatellite& entry, RinexPhaseMemory& phases, double now,
                                         double interval);
    char* PutEpochLine(char* out, const RinexEpochView& epoch) const;
    char* PutSatellite(char* out, const ListedSatellite& entry, const LossOfLockBits& lossOfLock) const;

    bool typesTaken_ = false;
    std::array<std::vector<RinexObs305Type>, kRinexSystemCount> types_;
    std::vector<ListedSatellite> listed_;
    std::string text_;
};
