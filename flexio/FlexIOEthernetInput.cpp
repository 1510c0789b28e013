#include "flexio/FlexIOEthernetInput.h"

#include <vector>

#include "flexio/FlexIOConfiguratorState.h"
#include "flexio/CQZTLock.h"
#include "flexio/FlexIOConfiguratorErrors.h"

FlexIOEthernetInput::FlexIOEthernetInput(FlexIOConfiguratorState& state)
    : state_(state), send_(FlexIOSender::ToEthernetInput(state)) {}

bool FlexIOEthernetInput::Open(const std::string& config) {
    FlexIOConfiguratorState& io = state_;
    CQZTLock lock(&io.lock_);
    if (io.ethernetInputId_ != -1 && !Close()) {
        io.LogError(kErrEthernetCloseOld);
        return false;
    }
    if (!io.worker_) {
        io.LogError(kErrEthernetOpenNoManager);
        return false;
    }
    int state = DEVICE_CLOSED;
    // The receiver's log records the network input (see FlexIOChannel): a receiver opened again
    // is a new input, which the open log follows as the tap does.
    std::vector<int> followers = io.streamTapIds_;
    if (const int log = io.logFileIds_[FlexIOConfiguratorState::kReceiverChannel]; log != -1)
        followers.push_back(log);
    if (!io.OpenInput(FLEXIO_DEVICE_ETHERNET, config, &io.ethernetInputId_, &state, followers)) {
        io.LogError(kErrEthernetOpen);
        return false;
    }
    // A link that connects in the background says FLEXIO_ETHERNET_OPENED when it is up.
    io.ethernetConnected_ = state == DEVICE_OPEN;
    if (io.ethernetConnected_) {
        io.PostConnectionEvent(io.ethernetInputId_, FLEXIO_ETHERNET_OPENED, FLEXIO_ROLE_ETHERNET, -1);
    }
    return true;
}

bool FlexIOEthernetInput::Close() {
    FlexIOConfiguratorState& io = state_;
    CQZTLock lock(&io.lock_);
    if (!io.worker_) {
        io.LogError(kErrEthernetCloseNoManager);
        return false;
    }
    const int id = io.ethernetInputId_;
    if (id != -1 && io.worker_->CloseInputDevice(id) == FLEXIO_DONE) {
        io.PostConnectionEvent(id, FLEXIO_ETHERNET_CLOSED, FLEXIO_ROLE_ETHERNET, -1);
        io.ethernetInputId_ = -1;
        io.ethernetConnected_ = false;
    } else {
        io.LogError(kErrEthernetClose);
    }
    return io.ethernetInputId_ == -1;
}

bool FlexIOEthernetInput::IsOpen() const {
    CQZTLock lock(&state_.lock_);
    return state_.ethernetInputId_ != -1 && state_.ethernetConnected_;
}

bool FlexIOEthernetInput::IsConnecting() const {
    CQZTLock lock(&state_.lock_);
    return state_.ethernetInputId_ != -1 && !state_.ethernetConnected_;
}

int FlexIOEthernetInput::Id() const {
    CQZTLock lock(&state_.lock_);
    return state_.ethernetInputId_;
}
