#include "receiversetup/AlmanacSession.h"

#include <iterator>

#include "receiversetup/AlmanacFile.h"
#include "receiversetup/CommandAck.h"
#include "receiversetup/OutputRequest.h"
#include "message/MessageRegistry.h"

namespace {
constexpr const char* kAlmanacOutput = "ALM1B";
constexpr const char* kCheckConnection = "Please check connection.";
constexpr std::string_view kAlmanacReplies[] = {"[ALM1B]", "[OK]", "[??]"};
}  // namespace

// The link is given the reply names it should deliver and a callback into OnPacket.
AlmanacSession::AlmanacSession(const ReceiverWindowServices& services)
    : link_(services, {std::begin(kAlmanacReplies), std::end(kAlmanacReplies)},
            [this](const std::string& name, const std::string& bytes) { OnPacket(name, bytes); }) {}

void AlmanacSession::Save(const std::string& path) {
    if (path.empty()) {
        Tell("Please choose file name.");
        return;
    }
    // The operation and path are set only after the request went out, so a failed send leaves the
    // session idle.
    if (!link_.SendCommand(OutputRequest(kAlmanacOutput, TRIGGER_ONCE))) {
        Tell(kCheckConnection);
        return;
    }
    path_ = path;
    SetOperation(ALM_SAVE);
}

void AlmanacSession::Inject(const std::string& path) {
    if (path.empty()) {
        Tell("Please choose file name.");
        return;
    }
    const AlmanacFileScan scan = ScanAlmanacFile(path);
    switch (scan.outcome) {
        case AlmanacFileScan::Outcome::kCannotOpen:
            Tell("File does not exists!");
            return;
        case AlmanacFileScan::Outcome::kReadError:
            Tell("Could not read " + path);
            return;
        case AlmanacFileScan::Outcome::kNoFrame:
            Tell("Could not find valid GPS Almanac data");
            return;
        case AlmanacFileScan::Outcome::kFound:
            break;
    }
    // The operation is set before the frame is sent and is put back to ALM_NONE if the send fails.
    SetOperation(ALM_INJECT);
    if (!link_.SendBytes(scan.frame)) {
        SetOperation(ALM_NONE);
        Tell(kCheckConnection);
    }
}

void AlmanacSession::OnPacket(const std::string& name, const std::string& data) {
    // While injecting, only ALM1B acknowledgements end the operation; every other packet, almanac
    // frames included, is ignored.
    if (operation_ == ALM_INJECT) {
        if (IsCommandAck(name, data, ACK_OK, kAlmanacOutput)) {
            Complete("Injecting GPS Almanac data completed!");
        } else if (IsCommandAck(name, data, ACK_REJECTED, kAlmanacOutput)) {
            SetOperation(ALM_NONE);
            Tell("Injecting GPS Alamanac data failed: " + data);
        }
        return;
    }
    if (operation_ == ALM_SAVE && MessageRegistry::IdOf(name) == MessageId::kAlmanac1b) {
        // Clearing the operation before writing means a later frame is not written again, even if
        // the write fails.
        SetOperation(ALM_NONE);
        std::string error;
        if (!WriteAlmanacFile(path_, data, &error)) {
            Tell("Saving GPS Almanac data failed: " + path_ + ": " + error);
            return;
        }
        Complete("Saving GPS Almanac data completed!");
    }
}

void AlmanacSession::Complete(const std::string& message) {
    SetOperation(ALM_NONE);
    Tell(message, true);
}

void AlmanacSession::SetOperation(AlmOperation operation) {
    // Setting the current operation again sends no notification.
    if (operation == operation_) return;
    operation_ = operation;
    observers_.Tell(
        [operation](AlmanacSessionObserver& observer) { observer.OnAlmanacOperation(operation); });
}

// completed is true only for messages from Complete, which end an operation successfully; failures
// and prompts pass false.
void AlmanacSession::Tell(const std::string& message, bool completed) {
    observers_.Tell([&message, completed](AlmanacSessionObserver& observer) {
        observer.OnAlmanacMessage(message, completed);
    });
}
