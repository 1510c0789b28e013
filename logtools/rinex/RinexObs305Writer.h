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
    // One epoch; updates each phase's memory for its loss-of-lock bit. Nothing is written for an
    // epoch without a satellite to list.
    bool WriteEpoch(FILE* obs, const RinexHeaderInfo& header, RinexEpoch& epoch,
                    const RinexObsOptions& options) override;
    // Every line already ends with its own line end.
    bool Finish(FILE* obs) override;

  private:
    struct ListedSatellite {
        SatObservation* observation;
        int system;
        int number;  // as listed, 1..99
    };

    void TakeTypes(const RinexHeaderInfo& header);
    void CollectSatellites(const RinexHeaderInfo& header, RinexEpoch& epoch, const RinexObsOptions& options);
    char* PutEpochLine(char* out, const RinexEpoch& epoch) const;
    char* PutSatellite(char* out, const ListedSatellite& entry) const;

    bool typesTaken_ = false;
    std::array<std::vector<RinexObs305Type>, kRinexSystemCount> types_;
    std::vector<ListedSatellite> listed_;
    std::string text_;
};
