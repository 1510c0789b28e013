#pragma once

#include "charts/ChartHistorySource.h"
#include "history/HistoryRecorder.h"
#include "history/ReceiverHistory.h"

class ReceiverModel;

// The program's history of the receiver: filled from the model's state once per epoch by its
// recorder, for as long as the program runs, and what the charts show (the live history, or a
// log file read for them).
class TessaviewHistory {
  public:
    // The model outlives the history.
    explicit TessaviewHistory(ReceiverModel& model);
    ~TessaviewHistory();
    TessaviewHistory(const TessaviewHistory&) = delete;
    TessaviewHistory& operator=(const TessaviewHistory&) = delete;

    ReceiverHistory& Live() { return live_; }
    ChartHistorySource& Charts() { return charts_; }

  private:
    ReceiverModel& model_;
    ReceiverHistory live_;
    HistoryRecorder recorder_;
    ChartHistorySource charts_;
};
