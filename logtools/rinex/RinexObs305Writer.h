#pragma once
// RINEX 3.05 observation files as a format of the engine: the header of the signals seen, then
// per epoch the epoch line and one line per satellite with every type of its system.

#include <array>
#include <string>
#include <vector>

#include "logtools/rinex/RinexMinuteCalendar.h"
#include "logtools/rinex/RinexObs305Field.h"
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
    // The columns of one signal of a system's records: its range, then its phase, Doppler and
    // strength when the header lists them.
    struct SignalColumns {
        int slot;
        bool phase;
        bool doppler;
        bool strength;
        int width;  // the columns of all its values
    };

    void TakeTypes(const RinexHeaderInfo& header);
    void CollectSatellites(const RinexHeaderInfo& header, const RinexEpochView& epoch,
                           const RinexObsOptions& options);
    char* PutEpochLine(char* out, const RinexEpochView& epoch);
    // The satellite's record; phases gives and takes the memory of its phases' loss-of-lock bits.
    char* PutSatellite(char* out, const ListedSatellite& entry, RinexPhaseMemory& phases, double now,
                       double interval);

    bool typesTaken_ = false;
    // Each system's signals in the order of its types.
    std::array<std::vector<SignalColumns>, kRinexSystemCount> signals_;
    size_t widestRecord_ = 0;  // the values of a record, in columns, of the system with the most
    std::vector<ListedSatellite> listed_;
    Obs305RepeatedValueFields strengthFields_;  // the C/N0 columns' texts
    RinexMinuteCalendar minutes_;
    char minuteText_[18] = {};  // "> yyyy mm dd hh mm" of the minute minutes_ last changed to
    std::string text_;
};
