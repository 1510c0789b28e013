#include "basestation/ShareBaseOutput.h"

void ShareBaseOutput::Send(const std::vector<std::string>& frames) {
    for (const std::string& frame : frames) share_.TakeRtcm3Frame(frame);
}

BaseOutputStatus ShareBaseOutput::Status() const {
    const StreamShareStatus& share = share_.Status();
    BaseOutputStatus status;
    status.name = "TCP share";
    status.active = share_.IsRunning() && share_.Settings().rtcm3Only;
    if (!status.active) {
        if (share_.IsRunning()) status.detail = "not \"RTCM 3 only\"";
        return status;
    }
    status.detail = share.endpoint;
    status.bytes = share.bytesSent;
    status.clients = int(share.clients.size());
    return status;
}
