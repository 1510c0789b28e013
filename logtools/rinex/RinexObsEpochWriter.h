#pragma once
// Writes observation epochs: the epoch line with its satellite list, then each satellite's record.
// Keeps its working space from epoch to epoch, so a day of epochs allocates nothing after the first.

#include <cstdio>
#include <string>
#include <vector>

#include "logtools/rinex/RinexEpochView.h"
#include "logtools/rinex/RinexObsOptions.h"
#include "logtools/rinex/RinexPhaseMemory.h"
#include "logtools/rinex/RinexTypes.h"

class RinexObsEpochWriter {
  public:
    // One epoch; phases, which observed the epoch's frame, gives and takes the memory of the
    // loss-of-lock digits. False when the stream refused a byte. Nothing is written for an epoch
    // without a satellite to list.
    bool Write(FILE* obs, const RinexHeaderInfo& header, const RinexEpochView& epoch,
               RinexPhaseMemory& phases, const RinexObsOptions& options);

  private:
    struct ListedSatellite {
        const RinexSatelliteView* satellite;
        bool dualFrequency;  // SBAS has the first frequency only
        char letter;
        int number;  // as listed, 1..99
    };

    void CollectSatellites(const RinexHeaderInfo& header, const RinexEpochView& epoch,
                           const RinexObsOptions& options);
    char* PutEpochLine(char* out, const RinexEpochView& epoch) const;
    // The satellite's record; phases gives and takes its phases' memory.
    char* PutRecord(char* out, const ListedSatellite& entry, RinexPhaseMemory& phases, double now,
                    double interval, bool doppler) const;

    std::vector<ListedSatellite> listed_;
    int types_[kObsD2 + 1] = {};
    int typeCount_ = 0;
    std::string text_;
};
