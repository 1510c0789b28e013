#include "flexio/CQZTFlexIOConfigurator.h"

#include <algorithm>

#include "flexio/CQZTLock.h"
#include "flexio/FlexIOConfiguratorErrors.h"
#include "flexio/FlexIOErrorLog.h"

namespace {

// To the configurator's own window: a device event (payload FlexIODeviceEventPayload).
constexpr uint32_t WM_FLEXIO_DEVICE_EVENT = 0x7E9;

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
    : state_(router, std::move(factory), queueBudgetBytes), ownWindow_(router.Register(this)) {
    state_.releaseWindow_ = ownWindow_;
    state_.worker_->SetEventSink([this](const FlexIODeviceEvent& event) { OnDeviceEvent(event); });
    if (!state_.worker_->Start()) {
        state_.LogError(kErrConfigManagerNotStarted);
        state_.worker_.reset();
    }
}

CQZTFlexIOConfigurator::~CQZTFlexIOConfigurator() {
    if (!state_.worker_) {
        state_.LogError(kErrConfigDestroyNoManager);
    } else {
        // Waits for an event being handled on the worker, then stops everything.
        state_.worker_->SetEventSink(nullptr);
        state_.worker_.reset();
    }
    state_.router_.Unregister(ownWindow_);
}

FlexIOFailure CQZTFlexIOConfigurator::GetLastFailure() const { return state_.GetLastFailure(); }

// Device events.

void CQZTFlexIOConfigurator::OnDeviceEvent(const FlexIODeviceEvent& event) {
    auto payload = std::make_unique<FlexIODeviceEventPayload>();
    payload->event = event;
    state_.router_.PostMessage(ownWindow_, WindowMessage{WM_FLEXIO_DEVICE_EVENT, 0, 0, std::move(payload)});
}

intptr_t CQZTFlexIOConfigurator::OnWindowMessage(WindowMessage& msg) {
    if (msg.id == WM_FLEXIO_DEVICE_EVENT) {
        if (const auto* payload = dynamic_cast<const FlexIODeviceEventPayload*>(msg.payload.get())) {
            HandleDeviceEvent(payload->event);
        }
    } else if (msg.id == FlexIOConfiguratorState::kReleasePlaybackMessage) {
        ReleasePlayback(int(msg.wParam));
    }
    return 0;
}

void CQZTFlexIOConfigurator::HandleDeviceEvent(const FlexIODeviceEvent& event) {
    CQZTLock lock(&state_.lock_);
    if (!state_.worker_) return;
    FlexIOConnectionInfo info;
    info.deviceId = event.deviceId;
    info.cause = event.kind;
    info.error = event.error;
    info.text = event.text;
    if (event.kind == DEVICE_EVENT_CONNECTED) {
        // An event of a link closed meanwhile is stale.
        if (event.deviceId != state_.ethernetInputId_ || state_.ethernetConnected_) return;
        state_.ethernetConnected_ = true;
        info.event = FLEXIO_ETHERNET_OPENED;
        info.role = FLEXIO_ROLE_ETHERNET;
        state_.PostConnectionEvent(info);
        return;
    }
    if (CloseFailedRole(event, &info)) state_.PostConnectionEvent(info);
}

bool CQZTFlexIOConfigurator::CloseFailedRole(const FlexIODeviceEvent& event, FlexIOConnectionInfo* info) {
    const int id = event.deviceId;
    for (int channel = 0; channel < kChannels; ++channel) {
        if (state_.serialInputIds_[channel] == id) {
            state_.worker_->CloseInputDevice(id);
            state_.serialInputIds_[channel] = -1;
            state_.portName_.clear();
            info->role = FLEXIO_ROLE_SERIAL;
            info->channel = channel;
        } else if (state_.logFileIds_[channel] == id) {
            state_.worker_->CloseOutputDevice(id);
            state_.logFileIds_[channel] = -1;
            info->role = FLEXIO_ROLE_LOG;
            info->channel = channel;
        } else {
            continue;
        }
        info->event = FailureEventOf(info->role, event.kind);
        return true;
    }
    if (state_.playbackFileId_ == id) {
        state_.worker_->CloseInputDevice(id);
        state_.playbackFileId_ = -1;
        info->role = FLEXIO_ROLE_PLAYBACK;
    } else if (state_.ethernetInputId_ == id) {
        state_.worker_->CloseInputDevice(id);
        state_.ethernetInputId_ = -1;
        state_.ethernetConnected_ = false;
        info->role = FLEXIO_ROLE_ETHERNET;
    } else {
        return false;  // closed by its user before the event came through
    }
    info->event = FailureEventOf(info->role, event.kind);
    return true;
}

void CQZTFlexIOConfigurator::ReleasePlayback(int deviceId) {
    CQZTLock lock(&state_.lock_);
    if (state_.worker_ && deviceId == state_.playbackFileId_) state_.worker_->ReleaseInputDevice(deviceId);
}

void CQZTFlexIOConfigurator::SetMessageThrottle(int value) {
    CQZTLock lock(&state_.lock_);
    if (!state_.worker_) {
        state_.LogError(kErrSetThrottleNoManager);
        return;
    }
    state_.worker_->SetMessageThrottle(value);
}

int CQZTFlexIOConfigurator::GetMessageThrottle() const {
    CQZTLock lock(&state_.lock_);
    if (!state_.worker_) {
        state_.LogError(kErrGetThrottleNoManager);
        return 0;
    }
    return state_.worker_->GetMessageThrottle();
}
