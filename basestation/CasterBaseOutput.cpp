#include "basestation/CasterBaseOutput.h"

bool CasterBaseOutput::Start(const CasterSettings& settings, const CasterMountInfo& mount) {
    lastError_.clear();
    mount_.clear();
    if (!caster_.Start(settings, &lastError_)) return false;
    if (!caster_.AddMount(mount, &lastError_)) {
        caster_.Stop();
        return false;
    }
    mount_ = mount.name;
    return true;
}

void CasterBaseOutput::Stop() {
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
