#include "flexio/FlexIOConfiguratorState.h"

#include <algorithm>
#include <cerrno>

#include "flexio/CQZTLock.h"
#include "flexio/FlexIOConfiguratorErrors.h"

FlexIOConfiguratorState::FlexIOConfiguratorState(MessageRouter& router, CQZTFlexIO::DeviceFactory factory,
                                                 size_t queueBudgetBytes)
    : worker_(std::make_unique<CQZTFlexIO>(router, std::move(factory), errorLog_, queueBudgetBytes)),
      ownerThread_(std::this_thread::get_id()),
      router_(router) {}

void FlexIOConfiguratorState::LogError(int code) const {
    const int error = errno;
    errorLog_.Log(code);
    CQZTLock lock(&lock_);
    lastFailure_ = {code, error, FlexIOSystemErrorText(error)};
}

FlexIOFailure FlexIOConfiguratorState::GetLastFailure() const {
    CQZTLock lock(&lock_);
    return lastFailure_;
}

int FlexIOConfiguratorState::PostConnectionEvent(const FlexIOConnectionInfo& info) {
    int failed = 0;
    for (WindowHandle window : eventWindows_) {
        if (!router_.PostMessage(window, WM_FLEXIO_CONNECTION, uintptr_t(info.deviceId), info.event,
                         std::make_unique<FlexIOConnectionInfo>(info))) {
            ++failed;
        }
    }
    return failed;
}

int FlexIOConfiguratorState::PostConnectionEvent(int deviceId, int event, FlexIOConnectionRole role, int channel) {
    FlexIOConnectionInfo info;
    info.deviceId = deviceId;
    info.event = event;
    info.role = role;
    info.channel = channel;
    return PostConnectionEvent(info);
}

void FlexIOConfiguratorState::SetBluetoothLink(bool on) {
    CQZTLock lock(&lock_);
    bluetoothLink_ = on;
}

bool FlexIOConfiguratorState::IsBluetoothLink() const {
    CQZTLock lock(&lock_);
    return bluetoothLink_;
}

bool FlexIOConfiguratorState::IsConnectedPort(const std::string& port) const {
    CQZTLock lock(&lock_);
    return !portName_.empty() && port == portName_;
}

bool FlexIOConfiguratorState::OpenInput(int deviceType, const std::string& config, int* roleId, int* state,
                                       const std::vector<int>& followers) {
    errno = 0;
    int id = -1;
    if (!worker_->OpenInputDevice(deviceType, config, &id, state, followers)) {
        *roleId = -1;
        return false;
    }
    *roleId = id;
    return true;
}

void FlexIOConfiguratorState::ReleasePlaybackAfterEvents(int deviceId) {
    // The router is one queue, so the release comes after every window's opened event.
    router_.PostMessage(releaseWindow_, WindowMessage{kReleasePlaybackMessage, uintptr_t(deviceId), 0, {}});
}

bool FlexIOConfiguratorState::SubscribeWindow(int deviceId, const std::string& name, WindowHandle window, int kind) {
    CQZTLock lock(&lock_);
    if (!worker_) {
        LogError(kErrSubscribeNoManager);
        return false;
    }
    const int result = worker_->SubscribeWindow(deviceId, name, kind, window);
    if (result == FLEXIO_DONE || result == 4) return true;
    LogError(kErrSubscribeRefused);
    return false;
}

void FlexIOConfiguratorState::UnsubscribeWindow(int deviceId, const std::string& name, WindowHandle window) {
    CQZTLock lock(&lock_);
    if (!worker_) {
        LogError(kErrUnsubscribeNoManager);
        return;
    }
    worker_->UnsubscribeWindow(deviceId, name, window);
}

bool FlexIOConfiguratorState::RegisterEventWindow(WindowHandle window) {
    CQZTLock lock(&lock_);
    if (std::find(eventWindows_.begin(), eventWindows_.end(), window) != eventWindows_.end()) {
        LogError(kErrEventWindowListed);
        return true;
    }
    eventWindows_.push_back(window);
    return true;
}

void FlexIOConfiguratorState::UnregisterEventWindow(WindowHandle window) {
    CQZTLock lock(&lock_);
    std::erase(eventWindows_, window);
}

// Logs.

bool FlexIOConfiguratorState::WriteTextToLog(int channel, const std::string& text) {
    CQZTLock lock(&lock_);
    if (!worker_) {
        LogError(kErrWriteTextNoManager);
        return false;
    }
    const int id = ValidChannel(channel) ? logFileIds_[channel] : -1;
    const int result = worker_->WriteToOutputDevice(id, text.data(), int(text.size()));
    if (result == FLEXIO_DONE || result == FLEXIO_NO_SUCH_DEVICE || result == FLEXIO_NO_RAW) return true;
    LogError(kErrWriteText);
    return false;
}

bool FlexIOConfiguratorState::WriteBytesToLog(int channel, const void* bytes, int length) {
    CQZTLock lock(&lock_);
    if (!worker_) {
        LogError(kErrWriteBytesNoManager);
        return false;
    }
    const int id = ValidChannel(channel) ? logFileIds_[channel] : -1;
    if (worker_->WriteToOutputDevice(id, static_cast<const char*>(bytes), length) == FLEXIO_DONE) return true;
    LogError(kErrWriteBytes);
    return false;
}
