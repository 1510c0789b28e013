#include "flexio/FlexIOChannel.h"

#include <cerrno>
#include <vector>

#include "flexio/FlexIOConfiguratorState.h"
#include "flexio/CQZTLock.h"
#include "flexio/FlexIOConfiguratorErrors.h"

namespace {

std::string PortNameOf(const std::string& config) { return config.substr(0, config.find(',')); }

}  // namespace

FlexIOChannel::FlexIOChannel(FlexIOConfiguratorState& state, int channel)
    : state_(state),
      channel_(channel),
      send_(FlexIOSender::ToSerialInput(state, channel)) {}

bool FlexIOChannel::Valid() const { return state_.ValidChannel(channel_); }

// Serial input.

bool FlexIOChannel::OpenSerialInput(const std::string& config, bool overlapped) {
    FlexIOConfiguratorState& io = state_;
    CQZTLock lock(&io.lock_);
    if (!Valid()) return false;
    if (io.serialInputIds_[channel_] != -1 && !CloseSerialInput()) {
        io.LogError(kErrSerialCloseOld);
        return false;
    }
    if (!io.worker_) {
        io.LogError(kErrSerialOpenNoManager);
        return false;
    }
    // So the failure keeps the system's error of this open, not an older one.
    errno = 0;
    int id = -1;
    const std::vector<int> followers =
        channel_ == FlexIOConfiguratorState::kReceiverChannel ? io.streamTapIds_ : std::vector<int>{};
    if (!io.worker_->OpenInputDevice(overlapped ? FLEXIO_DEVICE_COMPORT : FLEXIO_DEVICE_POLLINGPORT, config,
                                     &id, nullptr, followers)) {
        io.LogError(kErrSerialOpen);
        io.serialInputIds_[channel_] = -1;
        io.portName_.clear();
        return false;
    }
    io.serialInputIds_[channel_] = id;
    io.portName_ = PortNameOf(config);
    io.PostConnectionEvent(id, FLEXIO_SERIAL_OPENED, FLEXIO_ROLE_SERIAL, channel_);
    return true;
}

bool FlexIOChannel::CloseSerialInput() {
    FlexIOConfiguratorState& io = state_;
    CQZTLock lock(&io.lock_);
    if (!Valid()) return false;
    if (!io.worker_) {
        io.LogError(kErrSerialCloseNoManager);
        return false;
    }
    const int id = io.serialInputIds_[channel_];
    if (id != -1 && io.worker_->CloseInputDevice(id) == FLEXIO_DONE) {
        io.serialInputIds_[channel_] = -1;
        const int failedPosts =
            io.PostConnectionEvent(id, FLEXIO_SERIAL_CLOSED, FLEXIO_ROLE_SERIAL, channel_);
        for (int i = 0; i < failedPosts; ++i) io.LogError(kErrSerialClosePost);
    }
    io.portName_.clear();
    return io.serialInputIds_[channel_] == -1;
}

bool FlexIOChannel::ReconfigureSerialInput(const std::string& config) {
    FlexIOConfiguratorState& io = state_;
    CQZTLock lock(&io.lock_);
    if (!Valid() || io.serialInputIds_[channel_] == -1) {
        io.LogError(kErrSerialReconfigureClosed);
        return false;
    }
    if (!io.worker_) {
        io.LogError(kErrSerialReconfigureNoManager);
        return false;
    }
    const int result = io.worker_->ReconfigureInputDevice(io.serialInputIds_[channel_], config);
    if (result == FLEXIO_NO_SUCH_DEVICE) {
        CloseSerialInput();
        io.LogError(kErrSerialReconfigureGone);
        return false;
    }
    if (io.serialInputIds_[channel_] == -1) {
        io.LogError(kErrSerialReconfigureLost);
        return false;
    }
    io.portName_ = PortNameOf(config);
    return result == DEVICE_CONFIGURED;
}

bool FlexIOChannel::IsSerialInputOpen() const {
    CQZTLock lock(&state_.lock_);
    if (!Valid()) {
        state_.LogError(kErrSerialChannel);
        return false;
    }
    return state_.serialInputIds_[channel_] != -1;
}

int FlexIOChannel::GetSerialInputId() const {
    CQZTLock lock(&state_.lock_);
    return Valid() ? state_.serialInputIds_[channel_] : -1;
}

// Log file.

bool FlexIOChannel::LogLinkedInput(int* linkedInput) const {
    const FlexIOConfiguratorState& io = state_;
    *linkedInput = -1;  // the receiver channel logs every input
    if (channel_ != FlexIOConfiguratorState::kReceiverChannel) {
        *linkedInput = io.serialInputIds_[channel_];
        if (*linkedInput == -1) {
            io.LogError(kErrLogNoInput);
            return false;
        }
    }
    if (io.ethernetInputId_ != -1) *linkedInput = io.ethernetInputId_;
    return true;
}

bool FlexIOChannel::HoldLogFile() {
    FlexIOConfiguratorState& io = state_;
    CQZTLock lock(&io.lock_);
    if (!Valid() || io.logFileIds_[channel_] != -1) {
        io.LogError(kErrLogHoldRefused);
        return false;
    }
    if (!io.worker_) {
        io.LogError(kErrLogHoldNoManager);
        return false;
    }
    int linkedInput = -1;
    if (!LogLinkedInput(&linkedInput)) return false;
    io.worker_->HoldOutput(linkedInput, FlexIOConfiguratorState::kLogHoldBytes);
    io.logHoldChannel_ = channel_;
    io.logHoldDropped_[channel_] = 0;
    return true;
}

bool FlexIOChannel::OpenLogFile(const std::string& config) {
    FlexIOConfiguratorState& io = state_;
    CQZTLock lock(&io.lock_);
    if (!Valid()) {
        io.LogError(kErrLogChannel);
        return false;
    }
    if (io.logFileIds_[channel_] != -1 && !CloseLogFile()) {
        io.LogError(kErrLogCloseOld);
        return false;
    }
    if (!io.worker_) {
        io.LogError(kErrLogOpenNoManager);
        return false;
    }
    int linkedInput = -1;
    if (!LogLinkedInput(&linkedInput)) return false;

    errno = 0;
    int id = -1;
    const bool held = io.logHoldChannel_ == channel_;
    const bool opened = held ? io.worker_->OpenHeldOutputDevice(FLEXIO_DEVICE_FILE, config, linkedInput, &id,
                                                                &io.logHoldDropped_[channel_])
                             : io.worker_->OpenOutputDevice(FLEXIO_DEVICE_FILE, config, linkedInput, &id);
    if (!opened) {
        io.logFileIds_[channel_] = -1;
        io.LogError(kErrLogOpen);
        return false;
    }
    if (held) {
        io.logHoldChannel_ = -1;
    } else {
        io.logHoldDropped_[channel_] = 0;
    }
    io.logFileIds_[channel_] = id;
    io.PostConnectionEvent(id, FLEXIO_LOG_OPENED, FLEXIO_ROLE_LOG, channel_);
    return true;
}

uint64_t FlexIOChannel::GetLogHoldDropped() const {
    CQZTLock lock(&state_.lock_);
    return Valid() ? state_.logHoldDropped_[channel_] : 0;
}

bool FlexIOChannel::CloseLogFile() {
    FlexIOConfiguratorState& io = state_;
    CQZTLock lock(&io.lock_);
    if (!Valid()) return false;
    if (!io.worker_) {
        io.LogError(kErrLogCloseNoManager);
        return false;
    }
    if (io.logHoldChannel_ == channel_) {
        // A run that ends before its file opens drops what was kept for it.
        io.worker_->DropHeldOutput();
        io.logHoldChannel_ = -1;
    }
    const int id = io.logFileIds_[channel_];
    if (id == -1) return true;
    const int result = io.worker_->CloseOutputDevice(id);
    if (result == FLEXIO_NO_SUCH_DEVICE) return true;
    if (result != FLEXIO_DONE) {
        io.LogError(kErrLogClose);
        return false;
    }
    io.PostConnectionEvent(id, FLEXIO_LOG_CLOSED, FLEXIO_ROLE_LOG, channel_);
    io.logFileIds_[channel_] = -1;
    return true;
}

bool FlexIOChannel::ReconfigureLogFile(const std::string& config) {
    FlexIOConfiguratorState& io = state_;
    CQZTLock lock(&io.lock_);
    if (!Valid() || io.logFileIds_[channel_] == -1) {
        io.LogError(kErrLogReconfigureClosed);
        return false;
    }
    if (!io.worker_) {
        io.LogError(kErrLogReconfigureNoManager);
        return false;
    }
    const int result = io.worker_->ReconfigureOutputDevice(io.logFileIds_[channel_], config);
    if (result == FLEXIO_NO_SUCH_DEVICE) {
        if (!CloseLogFile()) io.LogError(kErrLogReconfigureGone);
        return false;
    }
    return result == DEVICE_OPEN;
}

bool FlexIOChannel::WriteTextToLogFile(const std::string& text) { return state_.WriteTextToLog(channel_, text); }

bool FlexIOChannel::WriteBytesToLogFile(const void* bytes, int length) {
    return state_.WriteBytesToLog(channel_, bytes, length);
}

bool FlexIOChannel::IsLogFileOpen() const {
    CQZTLock lock(&state_.lock_);
    if (!Valid()) {
        state_.LogError(kErrLogChannelQuery);
        return false;
    }
    return state_.logFileIds_[channel_] != -1;
}

std::string FlexIOChannel::LogFileFailure() const {
    const FlexIOFailure failure = state_.GetLastFailure();
    return failure.code == kErrLogOpen && failure.error != 0 ? failure.text : std::string();
}

// Pass-through.

bool FlexIOChannel::PassThrough(const void* bytes, int length) {
    if (bytes == nullptr || length <= 0) return false;
    FlexIOConfiguratorState& io = state_;
    CQZTLock lock(&io.lock_);
    if (!io.worker_) return false;
    int inputId = Valid() ? io.serialInputIds_[channel_] : -1;
    if (inputId == -1) inputId = io.ethernetInputId_;
    // One call queues the whole block: SendToInputDevice holds its inputs' lock over every chunk,
    // the serial device queues a write under one lock and the network device likewise, and every
    // send comes from this thread, so no command lands between a block's bytes.
    return inputId != -1 && io.worker_->SendToInputDevice(inputId, static_cast<const char*>(bytes),
                                                          size_t(length)) == FLEXIO_DONE;
}
