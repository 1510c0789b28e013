#include "app/TessaviewHistory.h"

#include "model/ReceiverModel.h"

TessaviewHistory::TessaviewHistory(ReceiverModel& model)
    : model_(model), recorder_(live_, model.GlonassChannels()), charts_(live_) {
    model_.AddStateObserver(recorder_);
}

TessaviewHistory::~TessaviewHistory() { model_.RemoveStateObserver(recorder_); }
