#include "flexio/ConfiguratorPlaybackControl.h"

#include "flexio/FlexIOConfiguratorState.h"
#include "flexio/CQZTLock.h"
#include "flexio/FlexIOConfiguratorErrors.h"

bool ConfiguratorPlaybackControl::OpenPlaybackFile(const std::string& config) {
    FlexIOConfiguratorState& io = state_;
    CQZTLock lock(&io.lock_);
    if (io.playbackFileId_ != -1 && !ClosePlaybackFile()) {
        io.LogError(kErrPlaybackCloseOld);
        return false;
    }
    if (!io.worker_) {
        io.LogError(kErrPlaybackOpenNoManager);
        return false;
    }
    if (!io.OpenInput(FLEXIO_DEVICE_FILE, config, &io.playbackFileId_, nullptr)) {
        io.LogError(kErrPlaybackOpen);
        return false;
    }
    io.PostConnectionEvent(io.playbackFileId_, FLEXIO_PLAYBACK_OPENED, FLEXIO_ROLE_PLAYBACK, -1);
    io.ReleasePlaybackAfterEvents(io.playbackFileId_);
    return true;
}

bool ConfiguratorPlaybackControl::ClosePlaybackFile() {
    FlexIOConfiguratorState& io = state_;
    CQZTLock lock(&io.lock_);
    if (!io.worker_) {
        io.LogError(kErrPlaybackCloseNoManager);
        return false;
    }
    const int id = io.playbackFileId_;
    if (id == -1) return true;
    const int result = io.worker_->CloseInputDevice(id);
    if (result == FLEXIO_DONE) {
        io.PostConnectionEvent(id, FLEXIO_PLAYBACK_CLOSED, FLEXIO_ROLE_PLAYBACK, -1);
        io.playbackFileId_ = -1;
    } else if (result != FLEXIO_NO_SUCH_DEVICE) {
        io.LogError(kErrPlaybackClose);
        return false;
    }
    return io.playbackFileId_ == -1;
}

bool ConfiguratorPlaybackControl::ControlPlayback(const std::string& command, std::string* value) {
    FlexIOConfiguratorState& io = state_;
    CQZTLock lock(&io.lock_);
    if (io.playbackFileId_ == -1) {
        io.LogError(kErrPlaybackControlClosed);
        return false;
    }
    if (!io.worker_) {
        io.LogError(kErrPlaybackControlNoManager);
        return false;
    }
    if (io.worker_->ControlPlayback(io.playbackFileId_, command, value) != FLEXIO_DONE) {
        io.LogError(kErrPlaybackControl);
        return false;
    }
    return true;
}

bool ConfiguratorPlaybackControl::IsPlaybackFileOpen() const {
    CQZTLock lock(&state_.lock_);
    return state_.playbackFileId_ != -1;
}

int ConfiguratorPlaybackControl::GetPlaybackFileId() const {
    CQZTLock lock(&state_.lock_);
    return state_.playbackFileId_;
}
