#pragma once
// Writes observation epochs: the epoch line with its satellite list, then each satellite's record.
// Keeps its working space from epoch to epoch, so a day of epochs allocates nothing after the first.

#include <cstdio>
#include <string>
#include <vector>

#include "logtools/rinex/RinexObsOptions.h"
#include "logtools/rinex/RinexTypes.h"

class RinexObsEpochWriter {
  public:
    // One epoch; updates the per-satellite memory used for the loss-of-lock digits. False when the
    // stream refused a byte. Nothing is written for an epoch without a satellite to list.
    bool Write(FILE* obs, const RinexHeaderInfo& header, RinexEpoch& epoch, const RinexObsOptions& options);

  private:
    struct ListedSatellite {
        SatObservation* observation;
        bool dualFrequency;  // SBAS has the first frequency only
        char letter;
        int number;  // as listed, 1..99
    };

    void CollectSatellites(const RinexHeaderInfo& header, RinexEpoch& epoch, const RinexObsOptions& options);
    char* PutEpochLine(char* out, const RinexEpoch& epoch) const;
    char* PutRecord(char* out, const ListedSatellite& entry, bool doppler) const;

    std::vector<ListedSatellite> listed_;
    int types_[kObsD2 + 1] = {};
    int typeCount_ = 0;
    std::string text_;
};
