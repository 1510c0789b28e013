#include "service/ReceiverServices.h"

#include <utility>

#include "flexio/CQZTFlexIOConfigurator.h"
#include "flexio/FlexIODeviceFactory.h"
#include "platform/MessageRouter.h"

ReceiverServices::ReceiverServices(std::unique_ptr<MessageRouter> router, Prompter& prompter)
    : router_(std::move(router)),
      io_(std::make_unique<CQZTFlexIOConfigurator>(*router_, CreateFlexIODevice)),
      model_(glonassChannels_),
      windows_{*router_, io_->Link(), io_->Events(), prompter, model_},
      modelFeed_(windows_, model_),
      historyRecorder_(history_, glonassChannels_) {}

ReceiverServices::~ReceiverServices() {
    if (recordingHistory_) model_.RemoveStateObserver(historyRecorder_);
}

void ReceiverServices::RecordHistory() {
    if (recordingHistory_) return;
    recordingHistory_ = true;
    model_.AddStateObserver(historyRecorder_);
}

LogFileDevice& ReceiverServices::LogFile() { return io_->Log(); }
