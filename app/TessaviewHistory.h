#pragma once

#include "charts/ChartHistorySource.h"
#include "history/ReceiverHistory.h"

// What the charts show: the receiver services' live history (recorded from the model for as long as
// the program runs), or a log file read for them.
class TessaviewHistory {
  public:
    // The live history outlives this.
    explicit TessaviewHistory(ReceiverHistory& live);
    TessaviewHistory(const TessaviewHistory&) = delete;
    TessaviewHistory& operator=(const TessaviewHistory&) = delete;

    ReceiverHistory& Live() { return live_; }
    ChartHistorySource& Charts() { return charts_; }

  private:
    ReceiverHistory& live_;
    ChartHistorySource charts_;
};
