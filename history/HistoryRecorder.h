#pragma once

#include <optional>

#include "history/HistoryEpochCollector.h"
#include "history/HistorySignalReader.h"
#include "history/ReceiverHistory.h"
#include "message/GlonassChannelTable.h"
#include "model/ReceiverStateObserver.h"

// Fills a history from the receiver state, one epoch at a time, as the model tells each epoch at
// the end of the receiver's cycle: the measurements' signals, the satellites of the channel status
// (or, from a receiver that sends none, of the measurements, placed by their ephemerides and the
// fix), the fix. A part of an epoch told after the epoch (a frame the model has not yet learned
// the cycle of) is left out. Live it observes the program's model; a log read for charts feeds it
// a model of its own. Single-threaded, on the model's thread.
class HistoryRecorder : public ReceiverStateObserver {
  public:
    // The history and the table outlive the recorder.
    HistoryRecorder(ReceiverHistory& history, const GlonassChannelTable& glonassChannels);

    void OnReceiverEpoch(const ReceiverState& state, const ReceiverEpochReport& report) override;
    // The epoch being gathered is over (the end of a file).
    void EndEpoch();
    // A new input: forgets the epoch being gathered and every signal's arc.
    void Reset();

  private:
    // The epoch of a part of this time; a time well before the epoch being gathered starts anew.
    HistoryEpoch* PartAt(HistoryTime time);
    void TakeMeasurements(const ReceiverState& state);
    void TakeSky(const ReceiverState& state);
    void TakeFix(const ReceiverState& state);

    ReceiverHistory& history_;
    HistorySignalReader signals_;
    HistoryEpochCollector epoch_;
    std::optional<HistoryTime> latest_;  // of any part taken
};
