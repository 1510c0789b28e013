/*
 * Drives profile operations against the receiver as a state machine with two inputs: reply packets
 * that arrive through the link's OnPacket callback, and timer ticks that check the injected clock.
 * Public actions check their input, send a command and set state_.operation. OnPacket routes each
 * reply to the running operation, which ends it with SetOperation(PROFILE_NONE) and a Tell
 * message. Ping replies are recorded whatever operation runs, because a load needs the last
 * identity to spot a [PORT] command for the PC's own port. Every state change reaches observers
 * through Changed, with a mask of the parts that changed.
 */
#include "profiles/ProfileSession.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <utility>

#include "receiversetup/OutputRequest.h"
#include "profiles/PingReply.h"
#include "profiles/ProfileFileReader.h"
#include "profiles/ProfileLines.h"
#include "profiles/ProfileNames.h"
#include "profiles/ProfilePcPort.h"
#include "receiversetup/ZephCommandLine.h"
#include "message/MessageRegistry.h"
#include "message/TextHelpers.h"

namespace {

// Appended to failure messages after a failed send.
constexpr const char* kCheckPower = "\r\nPlease check power and cables and try again";
// The replies the session reads while no save takes every packet.
constexpr std::string_view kProfileReplies[] = {"[PROFILE]", "[USEPROFILE]", "[OK]",
                                                "[??]",      "[PING]",       "[PIOPING]"};

}  // namespace

ProfileSession::ProfileSession(const ReceiverWindowServices& services, ReceiverPortControl& port,
                               ReceiverConnection& connection, const ReceiverPortSettings& receiverPort,
                               RepeatingTimer& timer, const Clock& clock)
    : port_(port),
      connection_(connection),
      receiverPort_(receiverPort),
      timer_(timer),
      clock_(clock),
      link_(services, {std::begin(kProfileReplies), std::end(kProfileReplies)},
            [this](const std::string& name, const std::string& bytes) { OnPacket(name, bytes); }) {}

// Stops the ticks, whose callback captures this.
ProfileSession::~ProfileSession() { timer_.Stop(); }

// LeaveOperation runs first, so the old operation's writer, load queue and pending rate are
// dropped before the new one starts. The deadline restarts even when the same operation is set
// again, but observers are told only of a real change.
void ProfileSession::SetOperation(ProfileOperation operation) {
    const ProfileOperation before = state_.operation;
    LeaveOperation();
    state_.operation = operation;
    deadlineMs_ = clock_.NowMs() + OperationTimeoutMs(operation);
    UpdateTimer();
    if (operation != before) Changed(ProfileStateChange::kOperation);
}

void ProfileSession::LeaveOperation() {
    // Only a save holds an open file and the take-every-packet mode, so only a save has them
    // undone here.
    if (state_.operation == PROFILE_SAVE) {
        writer_.Discard();
        link_.SetTakeEveryPacket(false);
    }
    insideBlock_ = false;
    loadPhase_ = LoadPhase::kNone;
    commands_.clear();
    pendingRate_.clear();
    state_.operation = PROFILE_NONE;
}

void ProfileSession::UpdateTimer() {
    // Example: when the handshake is done and no operation runs, the timer stops; StartHandshake
    // or any operation starts it again.
    const bool needed = handshakeState_ != kHandshakeDone || state_.operation != PROFILE_NONE;
    if (needed && !timer_.IsActive()) timer_.Start(kTickMs, [this] { OnTick(); });
    if (!needed && timer_.IsActive()) timer_.Stop();
}

void ProfileSession::OnTick() {
    const int64_t now = clock_.NowMs();
    // Handshake steps run at most once per kHandshakeStepMs, independent of the 100 ms tick.
    if (handshakeState_ != kHandshakeDone && now >= nextHandshakeStepMs_) {
        HandshakeStep();
        nextHandshakeStepMs_ = now + kHandshakeStepMs;
    }
    // While commands are being sent, no deadline applies and only resumeAtMs_ is checked;
    // FinishLoad starts a fresh deadline for the SAVEAS reply.
    if (loadPhase_ == LoadPhase::kSending) {
        if (now >= resumeAtMs_) ContinueLoad();
    } else if (state_.operation != PROFILE_NONE && now >= deadlineMs_) {
        SetOperation(PROFILE_NONE);  // a time-out ends the operation without a message
    }
    UpdateTimer();
}

void ProfileSession::StartHandshake() {
    // lastPingReply_ is cleared only here, so a reply to any earlier ping of this run still counts
    // in step 1.
    pings_ = 0;
    lastPingReply_.clear();
    pingIdentity_.clear();
    SetHandshake(0, false);
    // The first ping goes out at once rather than a second later.
    HandshakeStep();
    nextHandshakeStepMs_ = clock_.NowMs() + kHandshakeStepMs;
    UpdateTimer();
}

void ProfileSession::SetHandshake(int handshakeState, bool found) {
    handshakeState_ = handshakeState;
    const bool running = handshakeState != kHandshakeDone;
    // States 1 to 3 all count as running, so moving between them tells observers nothing unless
    // found changes.
    if (running == state_.handshakeRunning && found == state_.receiverFound) return;
    state_.handshakeRunning = running;
    state_.receiverFound = found;
    Changed(ProfileStateChange::kHandshake);
}

void ProfileSession::HandshakeStep() {
    const bool found = state_.receiverFound;
    switch (handshakeState_) {
        case 0:
            if (pings_ >= kMaxPings) {
                SetHandshake(kHandshakeDone, found);
                return;
            }
            SetHandshake(1, found);
            ++pings_;
            // A failed send ends the handshake at once instead of retrying.
            if (!SendCommand(ZephCommandLine("PING"))) SetHandshake(kHandshakeDone, found);
            return;
        case 1: {
            const bool answered = ContainsText(lastPingReply_, "PING");
            SetHandshake(answered ? 2 : 0, answered);
            return;
        }
        case 2:
            SetHandshake(3, found);
            // The receiver then acknowledges every command with "[OK]" or "[??]".
            SendCommand(OutputRequest("OK", TRIGGER_ONCHANGE));
            SendCommand(OutputRequest("??", TRIGGER_ONCHANGE));
            return;
        // Reached from state 3, one step after the acknowledgement requests.
        default:
            SetHandshake(kHandshakeDone, found);
            return;
    }
}

void ProfileSession::OnPacket(const std::string& name, const std::string& text) {
    const MessageId id = MessageRegistry::IdOf(name);
    // Recorded before the switch, so every operation, and a later load, sees the newest identity.
    if (id == MessageId::kPing || id == MessageId::kPortPing) {
        lastPingReply_ = text;
        pingIdentity_ = PingReplyIdentity(text, name);
    }
    switch (state_.operation) {
        case PROFILE_SAVE:
            OnSavePacket(name, text);
            return;
        case PROFILE_LOAD:
            OnLoadPacket(text);
            return;
        case PROFILE_USE:
            if (ContainsText(text, "[??] USEPROFILE")) {
                SetOperation(PROFILE_NONE);
                Tell("Load Failed ");
            } else if (ContainsText(text, "[OK] USEPROFILE")) {
                SetOperation(PROFILE_NONE);
                Tell("Use Profile Complete.");
                // Called only after the operation has ended, because it replaces PROFILE_USE with
                // PROFILE_GET_IN_USE.
                RequestProfileInUse();
            }
            return;
        case PROFILE_DELETE:
            if (ContainsText(text, "[??] PROFILE")) {
                SetOperation(PROFILE_NONE);
                Tell("Delete Failed");
            } else if (ContainsText(text, "[OK] PROFILE")) {
                SetOperation(PROFILE_NONE);
                Tell("Delete Succeeded");
                RequestProfileList();
                RequestProfileInUse();
            }
            return;
        case PROFILE_RETRIEVE:
            // Other packets, acknowledgements included, are ignored until the listing reply comes
            // or the deadline passes.
            if (id == MessageId::kProfileList) {
                // Sorted, as the receiver's own order is not.
                state_.profiles = ParseProfileList(text);
                std::sort(state_.profiles.begin(), state_.profiles.end());
                Changed(ProfileStateChange::kProfiles);
                SetOperation(PROFILE_NONE);
            }
            return;
        case PROFILE_GET_IN_USE:
        // With no operation running, an unsolicited [USEPROFILE] reply still updates the profile
        // in use.
        case PROFILE_NONE:
            if (id == MessageId::kProfileInUse) {
                state_.profileInUse = ProfileInUseFromReply(text);
                Changed(ProfileStateChange::kProfileInUse);
                if (state_.operation == PROFILE_GET_IN_USE) SetOperation(PROFILE_NONE);
            }
            return;
    }
}

// Order of checks: a refusal anywhere ends the save; lines count only between [PROFILE_BEGIN] and
// [PROFILE_END]; a [PROFILE_END] without a begin fails the save as incomplete.
void ProfileSession::OnSavePacket(const std::string& name, const std::string& text) {
    const MessageId id = MessageRegistry::IdOf(name);
    if (ContainsText(text, "[??] PROFILE")) {
        SetOperation(PROFILE_NONE);
        Tell("Save failed");
    } else if (id == MessageId::kProfileBegin) {
        insideBlock_ = true;
    } else if (id == MessageId::kProfileEnd) {
        // Commit comes before SetOperation, because SetOperation's LeaveOperation discards the
        // writer.
        const bool whole = insideBlock_ && writer_.Commit();
        SetOperation(PROFILE_NONE);
        Tell(whole ? "Save Complete." : "Unable to save " + saveFile_ + ", file write incomplete...");
    } else if (insideBlock_ && IsProfileCommandLine(name, text)) {
        if (!writer_.WriteLine(ProfileLineToWrite(text, removeCrc_))) {
            SetOperation(PROFILE_NONE);
            Tell("Unable to save " + text + ", file write incomplete...");
        }
    }
}

void ProfileSession::OnLoadPacket(const std::string& text) {
    // Only the two awaiting phases react here; while commands are being sent, their
    // acknowledgements are ignored.
    if (loadPhase_ == LoadPhase::kAwaitDefaults) {
        if (ContainsText(text, "[OK] USEPROFILE")) {
            loadPhase_ = LoadPhase::kSending;
            ContinueLoad();
        } else if (ContainsText(text, "[??] USEPROFILE")) {
            SetOperation(PROFILE_NONE);
            Tell("The [USERPROFILE] NONE command failed!");
        }
    } else if (loadPhase_ == LoadPhase::kAwaitSaveAs) {
        if (ContainsText(text, "[??] PROFILE")) {
            SetOperation(PROFILE_NONE);
            Tell("Load Failed ");
        } else if (ContainsText(text, "[OK] PROFILE")) {
            SetOperation(PROFILE_NONE);
            Tell("Load completed!");
            RequestProfileList();
        }
    }
}

// Sends queued commands until one needs a pause, then returns; OnTick calls back once resumeAtMs_
// has passed. A rate found in a [PORT] command is applied at the start of the next call, so the
// PC's port moves only after the 600 ms pause that follows that command.
void ProfileSession::ContinueLoad() {
    if (!pendingRate_.empty()) {
        const std::string rate = std::exchange(pendingRate_, "");
        // A failed move is reported, but the load goes on.
        if (!ReconfigurePcPort(rate)) Tell("Unable to set the PC's port to " + rate);
    }
    while (nextCommand_ < commands_.size()) {
        const std::string& command = commands_[nextCommand_++];
        int pauseMs = 0;
        bool send = true;
        // Example: with identity "1", "[PORT]1,38400,..." sets pendingRate_ to 38400 and a 600 ms
        // pause, while "[PORT]1,250000" is skipped unsent.
        if (IsPcPortCommand(command, pingIdentity_)) {
            const std::optional<std::string> rate = PcPortRate(command);
            send = rate.has_value();  // an unlisted rate would cut the PC off: dropped
            if (rate) {
                pendingRate_ = *rate;
                pauseMs = kPcPortPauseMs;
            }
        }
        if (send && !SendCommand(command + "\r\n")) {
            Tell("Unable to Load Parameter " + command + kCheckPower);
            pendingRate_.clear();
            FinishLoad(false);
            return;
        }
        // nextCommand_ has already been advanced, so on a network link the pause follows commands
        // 50, 100 and so on; the longer 600 ms PC-port pause wins over 500 ms.
        if (nextCommand_ % kCommandsPerNetworkPause == 0 && link_.IsNetworkOpen() &&
            pauseMs < kNetworkPauseMs)
            pauseMs = kNetworkPauseMs;
        if (pauseMs > 0) {
            resumeAtMs_ = clock_.NowMs() + pauseMs;
            return;
        }
    }
    FinishLoad(true);
}

void ProfileSession::FinishLoad(bool allSent) {
    // A partly loaded profile is not stored under the name.
    if (!allSent) {
        SetOperation(PROFILE_NONE);
        Tell("The profile load failed!");
        return;
    }
    const std::string command = ZephCommandLine("PROFILE", "SAVEAS," + QuotedProfileName(state_.loadName));
    if (!SendCommand(command)) {
        SetOperation(PROFILE_NONE);
        Tell("Unable to write the parameters to NVRAM via SAVEAS " + state_.loadName + kCheckPower);
        return;
    }
    // Re-entering PROFILE_LOAD also clears the queue and the phase through LeaveOperation, so the
    // phase has to be set after it.
    SetOperation(PROFILE_LOAD);  // the time-out runs from the SAVEAS
    loadPhase_ = LoadPhase::kAwaitSaveAs;
}

bool ProfileSession::CheckName(const std::string& name) {
    if (IsValidProfileName(name)) return true;
    Tell("The profile name " + name + " may not hold double quotes or control characters.");
    return false;
}

void ProfileSession::Save(const std::string& file, const std::string& name, bool current, bool removeCrc) {
    if (IsBusy()) return;
    if (file.empty()) {
        Tell("The File Name edit box is empty. Please choose a file name and try again");
        return;
    }
    if (!current && name.empty()) {
        Tell("The Profile Name edit box is empty. \r\nPlease choose a profile name,\r\nand try again");
        return;
    }
    if (!current && !CheckName(name)) return;
    if (!writer_.Open(file)) {
        Tell("Unable to Open File " + file + " for Write\r\nPlease choose another file and try again");
        return;
    }
    // Set before the send, so no listing line arriving right after it is filtered out; it is
    // undone below if the send fails.
    link_.SetTakeEveryPacket(true);
    const std::string command =
        ZephCommandLine("PROFILE", current ? "OUTPUT" : "OUTPUT," + QuotedProfileName(name));
    if (!SendCommand(command)) {
        writer_.Discard();
        link_.SetTakeEveryPacket(false);
        Tell(current ? std::string("Unable to send the [PROFILE] OUTPUT") + kCheckPower
                     : "Unable to send the [PROFILE] OUTPUT " + name + " message" + kCheckPower);
        return;
    }
    state_.operation = PROFILE_SAVE;  // the writer just opened stays open
    deadlineMs_ = clock_.NowMs() + OperationTimeoutMs(PROFILE_SAVE);
    saveFile_ = file;
    removeCrc_ = removeCrc;
    insideBlock_ = false;
    UpdateTimer();
    Changed(ProfileStateChange::kOperation);
}

void ProfileSession::Load(const std::string& file, bool defaultsFirst) {
    if (IsBusy()) return;
    if (file.empty()) {
        Tell("The Profile File Name edit box is empty. Please choose a file name and try again");
        return;
    }
    // The stored name comes from the file, not from the list box.
    const std::string name = ProfileNameFromFile(file);
    if (name.empty()) {
        Tell(
            "The Profile Name edit box is empty.\r\nPlease choose a profile name and try again\r\nIf there "
            "is no "
            "profile, use the LOAD command to get one");
        return;
    }
    if (!CheckName(name)) return;
    state_.loadName = name;
    // Observers are told before the file is read, so the dialog shows the name even when reading
    // fails.
    Changed(ProfileStateChange::kLoadName);
    std::optional<std::vector<std::string>> commands = ReadProfileFile(file);
    if (!commands) {
        Tell("Unable to open " + file + ", please specify another file and try again");
        return;
    }
    // With defaultsFirst, USEPROFILE NONE goes out before the operation is set, and nothing from
    // the file is sent until its [OK] reaches OnLoadPacket.
    if (defaultsFirst && !SendCommand(ZephCommandLine("USEPROFILE", "\"NONE\""))) {
        Tell(std::string("Unable to send the [USEPROFILE] NONE message") + kCheckPower);
        return;
    }
    // SetOperation clears commands_, so the queue is filled after it.
    SetOperation(PROFILE_LOAD);
    commands_ = std::move(*commands);
    nextCommand_ = 0;
    state_.loadName = name;
    loadPhase_ = defaultsFirst ? LoadPhase::kAwaitDefaults : LoadPhase::kSending;
    if (!defaultsFirst) ContinueLoad();
}

void ProfileSession::Use(const std::string& name) {
    if (IsBusy()) return;
    if (name.empty()) {
        Tell(
            "There is no profile selected.\r\nPlease push the Show Profile List button, choose a profile "
            "name and "
            "try again\r\nIf there is no profile, use the LOAD command to get one");
        return;
    }
    if (!CheckName(name)) return;
    const std::string command = ZephCommandLine("USEPROFILE", QuotedProfileName(name));
    // Set before the send, so the reply finds PROFILE_USE in OnPacket.
    SetOperation(PROFILE_USE);
    if (!SendCommand(command)) {
        SetOperation(PROFILE_NONE);
        Tell("Unable to send " + command + ", operation failed" + kCheckPower);
    }
}

void ProfileSession::Delete(const std::string& name, bool all) {
    if (IsBusy()) return;
    if (!all && name.empty()) {
        Tell(
            "There is no profile selected.\r\nPlease push the 'Show Profile List' button, choose a profile "
            "name "
            "and try again.");
        return;
    }
    if (!all && !CheckName(name)) return;
    SetOperation(PROFILE_DELETE);
    // With all, the quoted word ALL takes the place of a name, which skips the name checks above.
    const std::string command = ZephCommandLine("PROFILE", "DELETE," + QuotedProfileName(all ? "ALL" : name));
    if (!SendCommand(command)) {
        SetOperation(PROFILE_NONE);
        Tell(all ? std::string("Unable to send the [PROFILE]DELETE, ALL message") + kCheckPower
                 : std::string("Unable to send the [PROFILE]DELETE, message") + kCheckPower);
    }
}

void ProfileSession::RequestProfileList() {
    // Unlike the user actions, this does not check IsBusy: any running operation is replaced by
    // PROFILE_RETRIEVE.
    SetOperation(PROFILE_RETRIEVE);
    if (!SendCommand(ZephCommandLine("PROFILE", "LISTNAME"))) {
        SetOperation(PROFILE_NONE);
        Tell(std::string("Unable to send [PROFILE] LISTNAME message.") + kCheckPower);
    }
}

void ProfileSession::RequestProfileInUse() {
    SetOperation(PROFILE_GET_IN_USE);
    if (!SendCommand(ZephCommandLine("USEPROFILE"))) {
        SetOperation(PROFILE_NONE);
        Tell(std::string("Unable to retrieve the profile in use.") + kCheckPower);
    }
}

bool ProfileSession::SendCommand(const std::string& text) { return link_.SendCommand(text); }

bool ProfileSession::ReconfigurePcPort(const std::string& rate) {
    // Example: port "COM3", rate "38400" and parity letter 'n' give "COM3,38400,N,ZEPH,0,0".
    const char parity = char(std::toupper(static_cast<unsigned char>(receiverPort_.ParityLetter())));
    const std::string config = receiverPort_.portName + "," + rate + "," + parity + ",ZEPH,0,0";
    if (!port_.ReconfigureSerialInput(config)) return false;
    // The connection's rate follows only once the port has accepted the new setup.
    connection_.SelectBaudRate(std::atoi(rate.c_str()));
    return true;
}

void ProfileSession::Changed(ProfileStateMask changes) {
    // Every call passes the full state; the mask says which parts to refresh.
    observers_.Tell(
        [this, changes](ProfileSessionObserver& observer) { observer.OnProfileState(state_, changes); });
}

void ProfileSession::Tell(const std::string& message) {
    observers_.Tell([&message](ProfileSessionObserver& observer) { observer.OnProfileMessage(message); });
}
