#include "basestation/NtripServerBaseOutput.h"

namespace {

const char* StateText(NtripServerState state) {
    switch (state) {
        case NtripServerState::kStopped:
            return "Stopped";
        case NtripServerState::kConnecting:
            return "Connecting";
        case NtripServerState::kSending:
            return "Sending";
        case NtripServerState::kRetrying:
            return "Retrying";
        case NtripServerState::kFailed:
            return "Failed";
    }
    return "";
}

}  // namespace

void NtripServerBaseOutput::Send(const std::vector<std::string>& frames) {
    if (!server_.Status().Running()) return;
    for (const std::string& frame : frames) server_.Push(frame);
}

BaseOutputStatus NtripServerBaseOutput::Status() const {
    const NtripServerStatus& server = server_.Status();
    BaseOutputStatus status;
    status.name = name_;
    status.active = server.Running();
    status.detail = StateText(server.state);
    status.bytes = server.bytesSent;
    status.bytesPerSecond = server.bytesPerSecond;
    status.lastError = server.lastError;
    status.retryInS = server.state == NtripServerState::kRetrying ? server.retryInS : 0;
    status.bytesQueued = server.bytesQueued;
    status.bytesDropped = server.bytesDropped;
    return status;
}
