#include "basestation/CasterBaseOutput.h"

bool CasterBaseOutput::Start(const CasterSettings& settings, const CasterMountInfo& mount) {
    lastError_.clear();
    // The name is checked before the caster starts again, so a bad one leaves a running caster as it is.
    if (!caster_.AddMount(mount, &lastError_)) return false;
    if (!caster_.Start(settings, &lastError_)) {
        // The running caster, if any, goes on serving its own mountpoint alone.
        if (mount.name != mount_) caster_.RemoveMount(mount.name);
        return false;
    }
    if (!mount_.empty() && mount_ != mount.name) caster_.RemoveMount(mount_);
    mount_ = mount.name;
    return true;
}

void CasterBaseOutput::Stop() {
    // Gone from the sourcetable, so no later start serves it empty.
    if (!mount_.empty()) caster_.RemoveMount(mount_);
    caster_.Stop();
    mount_.clear();
}

void CasterBaseOutput::UpdateMount(const CasterMountInfo& mount) {
    if (mount_.empty() || mount.name != mount_) return;
    std::string error;
    if (!caster_.AddMount(mount, &error)) lastError_ = error;
}

void CasterBaseOutput::Send(const std::vector<std::string>& frames) {
    if (mount_.empty()) return;
    for (const std::string& frame : frames) caster_.Push(mount_, frame);
}

BaseOutputStatus CasterBaseOutput::Status() const {
    BaseOutputStatus status;
    status.name = "Caster";
    status.lastError = lastError_;
    const CasterStatus caster = caster_.Status();
    if (status.lastError.empty()) status.lastError = caster.usersFileError;
    status.active = caster.listening && !mount_.empty();
    if (!status.active) return status;
    status.detail = caster.endpoint + "/" + mount_ + (caster.tls ? " (TLS)" : "");
    for (const CasterMountStatus& mount : caster.mounts) {
        if (mount.name != mount_) continue;
        status.bytes = mount.bytesIn;
        status.bytesPerSecond = mount.bitsPerSecond / 8;
        status.clients = mount.clients;
    }
    return status;
}
