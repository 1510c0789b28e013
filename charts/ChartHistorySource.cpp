#include "charts/ChartHistorySource.h"

#include <utility>

void ChartHistorySource::ShowFile(std::unique_ptr<ReceiverHistory> history, std::string fileName) {
    if (!history) return;
    file_ = std::move(history);
    fileName_ = std::move(fileName);
    ++generation_;
}

void ChartHistorySource::ShowLive() {
    if (!file_) return;
    file_.reset();
    fileName_.clear();
    ++generation_;
}
