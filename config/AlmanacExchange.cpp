#include "config/AlmanacExchange.h"

#include "config/AlmanacFile.h"
#include "config/CommandAck.h"
#include "config/OutputRequest.h"
#include "message/MessageRegistry.h"

namespace {
constexpr const char* kAlmanacOutput = "ALM1B";
constexpr const char* kCheckConnection = "Please check connection.";
}  // namespace

void AlmanacExchange::Save(const std::string& path) {
    if (path.empty()) {
        host_.ShowMessage("Please choose file name.");
        return;
    }
    if (!host_.SendCommand(OutputRequest(kAlmanacOutput, TRIGGER_ONCE))) {
        host_.ShowMessage(kCheckConnection);
        return;
    }
    path_ = path;
    operation_ = ALM_SAVE;
}

void AlmanacExchange::Inject(const std::string& path) {
    if (path.empty()) {
        host_.ShowMessage("Please choose file name.");
        return;
    }
    const AlmanacFileScan scan = ScanAlmanacFile(path);
    switch (scan.outcome) {
        case AlmanacFileScan::Outcome::kCannotOpen:
            host_.ShowMessage("File does not exists!");
            return;
        case AlmanacFileScan::Outcome::kReadError:
            host_.ShowMessage("Could not read " + path);
            return;
        case AlmanacFileScan::Outcome::kNoFrame:
            host_.ShowMessage("Could not find valid GPS Almanac data");
            return;
        case AlmanacFileScan::Outcome::kFound:
            break;
    }
    operation_ = ALM_INJECT;
    if (!host_.SendBytes(scan.frame)) {
        operation_ = ALM_NONE;
        host_.ShowMessage(kCheckConnection);
    }
}

void AlmanacExchange::OnPacket(const std::string& name, const std::string& data) {
    if (operation_ == ALM_INJECT) {
        if (IsCommandAck(name, data, ACK_OK, kAlmanacOutput)) {
            Complete("Injecting GPS Almanac data completed!");
        } else if (IsCommandAck(name, data, ACK_REJECTED, kAlmanacOutput)) {
            operation_ = ALM_NONE;
            host_.ShowMessage("Injecting GPS Alamanac data failed: " + data);
        }
        return;
    }
    if (operation_ == ALM_SAVE && MessageRegistry::IdOf(name) == MessageId::kAlmanac1b) {
        operation_ = ALM_NONE;
        std::string error;
        if (!WriteAlmanacFile(path_, data, &error)) {
            host_.ShowMessage("Saving GPS Almanac data failed: " + path_ + ": " + error);
            return;
        }
        Complete("Saving GPS Almanac data completed!");
    }
}

void AlmanacExchange::Complete(const std::string& message) {
    operation_ = ALM_NONE;
    host_.ShowMessage(message);
    if (host_.CloseWhenCompleted()) host_.HideDialog();
}
