#pragma once
// Writes observation epochs: the epoch line with its satellite list, then each satellite's record.
// Keeps its working space from epoch to epoch, so a day of epochs allocates nothing after the first.

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "logtools/rinex/RinexEpochView.h"
#include "logtools/rinex/RinexMinuteCalendar.h"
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

    // How a record writes the column of a type: the value it reads of the type's measurement (none:
    // always blank) and the digits after the number (0 two blanks, 1 the first frequency's, 2 the
    // second's).
    struct RecordColumn {
        int type;
        std::optional<double> SignalMeasurement::*value;
        int digits;
        bool lineStart;  // the first of a line of values
    };

    // The header's types and the job's Doppler, and each type's column, when they changed.
    void TakeTypes(const RinexHeaderInfo& header, bool doppler);
    void CollectSatellites(const RinexHeaderInfo& header, const RinexEpochView& epoch,
                           const RinexObsOptions& options);
    char* PutEpochLine(char* out, const RinexEpochView& epoch);
    // The satellite's record; phases gives and takes its phases' memory.
    char* PutRecord(char* out, const ListedSatellite& entry, RinexPhaseMemory& phases, double now,
                    double interval) const;

    std::vector<ListedSatellite> listed_;
    int types_[kObsD2 + 1] = {};
    int typeCount_ = 0;
    bool doppler_ = false;
    bool typesTaken_ = false;
    std::vector<RecordColumn> columns_[2];  // for a satellite of one frequency (SBAS), of two
    RinexMinuteCalendar minutes_;
    // " yy mm dd hh mm" of the minute minutes_ last changed to (five numbers of up to 11 columns).
    char minuteText_[5 * 11] = {};
    size_t minuteLength_ = 0;
    std::string text_;
};
