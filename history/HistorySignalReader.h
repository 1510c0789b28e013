#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "history/HistoryTypes.h"
#include "message/GlonassChannelTable.h"
#include "message/ReceiverMeasurements.h"

// The signals of one epoch's measurements as the history takes them: C/N0; code minus phase,
// the pseudorange less the phase times the wavelength of the signal's own carrier (its row in the
// signal table; a GLONASS slot's from the channel table); the time locked since the signal's slip counter
// last moved or since it came back; a slip where the counter moved since the epoch before. A signal with no
// RINEX 3 code is left out.
class HistorySignalReader {
  public:
    // The table outlives the reader.
    explicit HistorySignalReader(const GlonassChannelTable& glonassChannels);

    // Epochs come in time order. A signal missing from an epoch starts a new arc when it is back.
    // The signals stay valid until the next Read or Reset.
    const std::vector<HistoryEpoch::Signal>& Read(const ReceiverMeasurements& measurements, HistoryTime time);
    // Forgets every arc (a new input).
    void Reset();

  private:
    struct Arc {
        HistorySignalKey key;
        int slipCount = 0;
        HistoryTime lockStart = 0;
        uint64_t read = 0;  // the last Read that had the signal
    };

    // The signal has its row.
    std::optional<double> WavelengthM(const SignalMeasurement& signal) const;

    const GlonassChannelTable& glonassChannels_;
    // The last epoch's signals by key, kept from read to read so that an epoch allocates nothing.
    std::vector<Arc> arcs_;
    std::vector<HistoryEpoch::Signal> signals_;
    uint64_t reads_ = 0;
    std::optional<HistoryTime> lastEpoch_;
};
