#include "config/AlmanacSession.h"

#include <algorithm>
#include <iterator>

#include "config/AlmanacFile.h"
#include "config/CommandAck.h"
#include "config/OutputRequest.h"
#include "message/MessageRegistry.h"

namespace {
constexpr const char* kAlmanacOutput = "ALM1B";
constexpr const char* kCheckConnection = "Please check connection.";
constexpr std::string_view kAlmanacReplies[] = {"[ALM1B]", "[OK]", "[??]"};
}  // namespace

AlmanacSession::AlmanacSession(const ReceiverWindowServices& services)
    : model_(services.model),
      router_(services.router),
      handle_(router_.Register(this)),
      sender_(services.link, handle_,
              ReceiverSubscriptions::kSerialSource | ReceiverSubscriptions::kNetworkSource) {
    model_.AddStateObserver(*this);
}

AlmanacSession::~AlmanacSession() {
    model_.RemoveStateObserver(*this);
    router_.Unregister(handle_);
}

void AlmanacSession::OnReceiverState(const ReceiverState&, ReceiverStateMask, const ReceiverUpdate& packet) {
    if (operation_ == ALM_NONE || std::find(std::begin(kAlmanacReplies), std::end(kAlmanacReplies),
                                            packet.name) == std::end(kAlmanacReplies))
        return;
    // The almanac is saved as the receiver sent it, bytes and all.
    OnPacket(std::string(packet.name), std::string(packet.Bytes()));
}

void AlmanacSession::Save(const std::string& path) {
    if (path.empty()) {
        Tell("Please choose file name.");
        return;
    }
    model_.FollowOpenInputs();
    if (!sender_.SendCommand(OutputRequest(kAlmanacOutput, TRIGGER_ONCE),
                             ReceiverSubscriptions::SendResult::kLastSend)) {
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
    SetOperation(ALM_INJECT);
    model_.FollowOpenInputs();
    if (!sender_.SendBytes(scan.frame.data(), int(scan.frame.size()),
                           ReceiverSubscriptions::SendResult::kLastSend)) {
        SetOperation(ALM_NONE);
        Tell(kCheckConnection);
    }
}

void AlmanacSession::OnPacket(const std::string& name, const std::string& data) {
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
    if (operation == operation_) return;
    operation_ = operation;
    observers_.Tell(
        [operation](AlmanacSessionObserver& observer) { observer.OnAlmanacOperation(operation); });
}

void AlmanacSession::Tell(const std::string& message, bool completed) {
    observers_.Tell([&message, completed](AlmanacSessionObserver& observer) {
        observer.OnAlmanacMessage(message, completed);
    });
}
