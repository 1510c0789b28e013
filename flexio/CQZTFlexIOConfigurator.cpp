#include "flexio/CQZTFlexIOConfigurator.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "flexio/CQZTLock.h"
#include "flexio/FlexIOConfiguratorErrors.h"
#include "flexio/FlexIOErrorLog.h"

namespace {

// To the configurator's own window: a device event (payload FlexIODeviceEventPayload), and the
// release of a playback whose opened event every event window has been given (wParam its id).
constexpr uint32_t WM_FLEXIO_DEVICE_EVENT = 0x7E9;
constexpr uint32_t WM_FLEXIO_RELEASE_PLAYBACK = 0x7EA;

struct FlexIODeviceEventPayload : MessagePayload {
    FlexIODeviceEvent event;
};

// The event a failed or ended device of a role gives its windows.
int FailureEventOf(FlexIOConnectionRole role, FlexIODeviceEventKind kind) {
    switch (role) {
        case FLEXIO_ROLE_SERIAL:
            return FLEXIO_SERIAL_FAILED;
        case FLEXIO_ROLE_LOG:
            return FLEXIO_LOG_FAILED;
        case FLEXIO_ROLE_PLAYBACK:
            return kind == DEVICE_EVENT_END_OF_PLAYBACK ? FLEXIO_PLAYBACK_ENDED : FLEXIO_PLAYBACK_FAILED;
        case FLEXIO_ROLE_ETHERNET:
            return FLEXIO_ETHERNET_FAILED;
    }
    return FLEXIO_SERIAL_FAILED;
}

}  // namespace

CQZTFlexIOConfigurator::CQZTFlexIOConfigurator(MessageRouter& router, CQZTFlexIO::DeviceFactory factory,
                                               size_t queueBudgetBytes)
    : worker_(std::make_unique<CQZTFlexIO>(router, std::move(factory), errorLog_, queueBudgetBytes)),
      ownerThread_(std::this_thread::get_id()),
      router_(router),
      ownWindow_(router.Register(this)) {
    worker_->SetEventSink([this](const FlexIODeviceEvent& event) { OnDeviceEvent(event); });
    if (!worker_->Start()) {
        LogError(kErrConfigManagerNotStarted);
        worker_.reset();
    }
}

CQZTFlexIOConfigurator::~CQZTFlexIOConfigurator() {
    if (!worker_) {
        LogError(kErrConfigDestroyNoManager);
    } else {
        // Waits for an event being handled on the worker, then stops everything.
        worker_->SetEventSink(nullptr);
        worker_.reset();
    }
    router_.Unregister(ownWindow_);
}

void CQZTFlexIOConfigurator::LogError(int code) const {
    const int error = errno;
    errorLog_.Log(code);
    CQZTLock lock(&lock_);
    lastFailure_ = {code, error, FlexIOSystemErrorText(error)};
}

FlexIOFailure CQZTFlexIOConfigurator::GetLastFailure() const {
    CQZTLock lock(&lock_);
    return lastFailure_;
}

int CQZTFlexIOConfigurator::PostConnectionEvent(const FlexIOConnectionInfo& info) {
    int failed = 0;
    for (WindowHandle window : eventWindows_) {
        if (!router_.PostMessage(window, WM_FLEXIO_CONNECTION, uintptr_t(info.deviceId), info.event,
                         std::make_unique<FlexIOConnectionInfo>(info))) {
            ++failed;
        }
    }
    return failed;
}

int CQZTFlexIOConfigurator::PostConnectionEvent(int deviceId, int event, FlexIOConnectionRole role, int channel) {
    FlexIOConnectionInfo info;
    info.deviceId = deviceId;
    info.event = event;
    info.role = role;
    info.channel = channel;
    return PostConnectionEvent(info);
}

// Device events.

void CQZTFlexIOConfigurator::OnDeviceEvent(const FlexIODeviceEvent& event) {
    auto payload = std::make_unique<FlexIODeviceEventPayload>();
    payload->event = event;
    router_.PostMessage(ownWindow_, WindowMessage{WM_FLEXIO_DEVICE_EVENT, 0, 0, std::move(payload)});
}

intptr_t CQZTFlexIOConfigurator::OnWindowMessage(WindowMessage& msg) {
    if (msg.id == WM_FLEXIO_DEVICE_EVENT) {
        if (const auto* payload = dynamic_cast<const FlexIODeviceEventPayload*>(msg.payload.get())) {
            HandleDeviceEvent(payload->event);
        }
    } else if (msg.id == WM_FLEXIO_RELEASE_PLAYBACK) {
        ReleasePlayback(int(msg.wParam));
    }
    return 0;
}

void CQZTFlexIOConfigurator::HandleDeviceEvent(const FlexIODeviceEvent& event) {
    CQZTLock lock(&lock_);
    if (!worker_) return;
    FlexIOConnectionInfo info;
    info.deviceId = event.deviceId;
    info.cause = event.kind;
    info.error = event.error;
    info.text = event.text;
    if (event.kind == DEVICE_EVENT_CONNECTED) {
        // An event of a link closed meanwhile is stale.
        if (event.deviceId != ethernetInputId_ || ethernetConnected_) return;
        ethernetConnected_ = true;
        info.event = FLEXIO_ETHERNET_OPENED;
        info.role = FLEXIO_ROLE_ETHERNET;
        PostConnectionEvent(info);
        return;
    }
    if (CloseFailedRole(event, &info)) PostConnectionEvent(info);
}

bool CQZTFlexIOConfigurator::CloseFailedRole(const FlexIODeviceEvent& event, FlexIOConnectionInfo* info) {
    const int id = event.deviceId;
    for (int channel = 0; channel < kChannels; ++channel) {
        if (serialInputIds_[channel] == id) {
            worker_->CloseInputDevice(id);
            serialInputIds_[channel] = -1;
            portName_.clear();
            info->role = FLEXIO_ROLE_SERIAL;
            info->channel = channel;
        } else if (logFileIds_[channel] == id) {
            worker_->CloseOutputDevice(id);
            logFileIds_[channel] = -1;
            info->role = FLEXIO_ROLE_LOG;
            info->channel = channel;
        } else {
            continue;
        }
        info->event = FailureEventOf(info->role, event.kind);
        return true;
    }
    if (playbackFileId_ == id) {
        worker_->CloseInputDevice(id);
        playbackFileId_ = -1;
        info->role = FLEXIO_ROLE_PLAYBACK;
    } else if (ethernetInputId_ == id) {
        worker_->CloseInputDevice(id);
        ethernetInputId_ = -1;
        ethernetConnected_ = false;
        info->role = FLEXIO_ROLE_ETHERNET;
    } else {
        return false;  // closed by its user before the event came through
    }
    info->event = FailureEventOf(info->role, event.kind);
    return true;
}

void CQZTFlexIOConfigurator::ReleasePlayback(int deviceId) {
    CQZTLock lock(&lock_);
    if (worker_ && deviceId == playbackFileId_) worker_->ReleaseInputDevice(deviceId);
}

// The serial port last opened.

void CQZTFlexIOConfigurator::SetBluetoothLink(bool on) {
    CQZTLock lock(&lock_);
    bluetoothLink_ = on;
}

bool CQZTFlexIOConfigurator::IsBluetoothLink() const {
    CQZTLock lock(&lock_);
    return bluetoothLink_;
}

bool CQZTFlexIOConfigurator::IsConnectedPort(const std::string& port) const {
    CQZTLock lock(&lock_);
    return !portName_.empty() && port == portName_;
}

// Inputs.

bool CQZTFlexIOConfigurator::OpenInput(int deviceType, const std::string& config, int* roleId, int* state,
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

void CQZTFlexIOConfigurator::ReleasePlaybackAfterEvents(int deviceId) {
    // The router is one queue, so the release comes after every window's opened event.
    router_.PostMessage(ownWindow_, WindowMessage{WM_FLEXIO_RELEASE_PLAYBACK, uintptr_t(deviceId), 0, {}});
}

// Subscriptions.

bool CQZTFlexIOConfigurator::SubscribeWindow(int deviceId, const std::string& name, WindowHandle window, int kind) {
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

void CQZTFlexIOConfigurator::UnsubscribeWindow(int deviceId, const std::string& name, WindowHandle window) {
    CQZTLock lock(&lock_);
    if (!worker_) {
        LogError(kErrUnsubscribeNoManager);
        return;
    }
    worker_->UnsubscribeWindow(deviceId, name, window);
}

bool CQZTFlexIOConfigurator::SubscribeRole(int roleId, const std::string& name, WindowHandle window) {
    return roleId != -1 && SubscribeWindow(roleId, name, window, CALLBACK_POST_PACKET);
}

bool CQZTFlexIOConfigurator::UnsubscribeRole(int roleId, const std::string& name, WindowHandle window) {
    if (roleId == -1) return false;
    UnsubscribeWindow(roleId, name, window);
    return true;
}

bool CQZTFlexIOConfigurator::SubscribeToSerialInput(const std::string& name, WindowHandle window, int channel) {
    CQZTLock lock(&lock_);
    return ValidChannel(channel) && SubscribeRole(serialInputIds_[channel], name, window);
}

bool CQZTFlexIOConfigurator::UnsubscribeFromSerialInput(const std::string& name, WindowHandle window, int channel) {
    CQZTLock lock(&lock_);
    return ValidChannel(channel) && UnsubscribeRole(serialInputIds_[channel], name, window);
}

bool CQZTFlexIOConfigurator::SubscribeToPlaybackFile(const std::string& name, WindowHandle window) {
    CQZTLock lock(&lock_);
    return SubscribeRole(playbackFileId_, name, window);
}

bool CQZTFlexIOConfigurator::UnsubscribeFromPlaybackFile(const std::string& name, WindowHandle window) {
    CQZTLock lock(&lock_);
    return UnsubscribeRole(playbackFileId_, name, window);
}

bool CQZTFlexIOConfigurator::SubscribeToEthernetInput(const std::string& name, WindowHandle window) {
    CQZTLock lock(&lock_);
    return SubscribeRole(ethernetInputId_, name, window);
}

bool CQZTFlexIOConfigurator::UnsubscribeFromEthernetInput(const std::string& name, WindowHandle window) {
    CQZTLock lock(&lock_);
    return UnsubscribeRole(ethernetInputId_, name, window);
}

// Event windows.

bool CQZTFlexIOConfigurator::RegisterEventWindow(WindowHandle window) {
    CQZTLock lock(&lock_);
    if (std::find(eventWindows_.begin(), eventWindows_.end(), window) != eventWindows_.end()) {
        LogError(kErrEventWindowListed);
        return true;
    }
    eventWindows_.push_back(window);
    return true;
}

void CQZTFlexIOConfigurator::UnregisterEventWindow(WindowHandle window) {
    CQZTLock lock(&lock_);
    std::erase(eventWindows_, window);
}

void CQZTFlexIOConfigurator::SetMessageThrottle(int value) {
    CQZTLock lock(&lock_);
    if (!worker_) {
        LogError(kErrSetThrottleNoManager);
        return;
    }
    worker_->SetMessageThrottle(value);
}

int CQZTFlexIOConfigurator::GetMessageThrottle() const {
    CQZTLock lock(&lock_);
    if (!worker_) {
        LogError(kErrGetThrottleNoManager);
        return 0;
    }
    return worker_->GetMessageThrottle();
}
