#include "flexio/ConfiguratorStreamTap.h"

#include <memory>

#include "flexio/FlexIOConfiguratorState.h"
#include "flexio/CQZTLock.h"
#include "flexio/FlexIOConfiguratorErrors.h"
#include "flexio/StreamTapDevice.h"

bool ConfiguratorStreamTap::Attach(StreamTapSink& sink) {
    if (outputs_.contains(&sink)) return true;
    int id = -1;
    if (!OpenOutput(sink, &id)) return false;
    outputs_.emplace(&sink, id);
    return true;
}

void ConfiguratorStreamTap::Detach(StreamTapSink& sink) {
    auto it = outputs_.find(&sink);
    if (it == outputs_.end()) return;
    // A tap the configurator no longer holds is closed already (all devices were).
    CloseOutput(it->second);
    outputs_.erase(it);
}

bool ConfiguratorStreamTap::OpenOutput(StreamTapSink& sink, int* id) {
    FlexIOConfiguratorState& io = state_;
    CQZTLock lock(&io.lock_);
    *id = -1;
    if (!io.worker_) {
        io.LogError(kErrStreamTapNoManager);
        return false;
    }
    // Device ids start at 1: with no receiver input open the tap is linked to none.
    int linkedInput = 0;
    if (io.ethernetInputId_ != -1) {
        linkedInput = io.ethernetInputId_;
    } else if (io.serialInputIds_[FlexIOConfiguratorState::kReceiverChannel] != -1) {
        linkedInput = io.serialInputIds_[FlexIOConfiguratorState::kReceiverChannel];
    }
    auto device = std::make_unique<StreamTapDevice>(io.errorLog_, sink);
    if (!io.worker_->OpenOutputDevice(std::move(device), "TAP", linkedInput, id)) {
        io.LogError(kErrStreamTapOpen);
        return false;
    }
    io.streamTapIds_.push_back(*id);
    return true;
}

bool ConfiguratorStreamTap::CloseOutput(int id) {
    FlexIOConfiguratorState& io = state_;
    CQZTLock lock(&io.lock_);
    if (std::erase(io.streamTapIds_, id) == 0 || !io.worker_) return false;
    // Once closed the manager writes to it no more.
    return io.worker_->CloseOutputDevice(id) == FLEXIO_DONE;
}
