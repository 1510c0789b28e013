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
    // The two digits after each phase's and Doppler's value, of L1 and of L2.
    struct PhaseDigits {
        int lossOfLock[2];
        int strength[2];
    };

    void CollectSatellites(const RinexHeaderInfo& header, const RinexEpochView& epoch,
                           const RinexObsOptions& options);
    char* PutEpochLine(char* out, const RinexEpochView& epoch) const;
    static PhaseDigits TakeDigits(const ListedSatellite& entry, RinexPhaseMemory& phases, double now,
                                  double interval);
    char* PutRecord(char* out, const ListedSatellite& entry, const PhaseDigits& digits, bool doppler) const;

    std::vector<ListedSatellite> listed_;
    int types_[kObsD2 + 1] = {};
    int typeCount_ = 0;
    std::string text_;
};
