#include "config/ProfileSession.h"

#include <optional>
#include <utility>

#include "config/OutputRequest.h"
#include "config/PingReply.h"
#include "config/ProfileFileReader.h"
#include "config/ProfileLines.h"
#include "config/ProfileNames.h"
#include "config/ProfilePcPort.h"
#include "config/ZephCommandLine.h"
#include "message/MessageRegistry.h"
#include "message/TextHelpers.h"

namespace {

constexpr const char* kCheckPower = "\r\nPlease check power and cables and try again";

}  // namespace

ProfileSession::ProfileSession(ProfileHost& host, const Clock& clock) : host_(host), clock_(clock) {}

void ProfileSession::Shown() {
    Hidden();
    StartHandshake();
}

void ProfileSession::Hidden() {
    SetOperation(PROFILE_NONE);
    handshakeState_ = kHandshakeDone;
    pings_ = 0;
    lastPingReply_.clear();
    pingIdentity_.clear();
    found_ = false;
    UpdateTimer();
}

void ProfileSession::SetOperation(ProfileOperation operation) {
    LeaveOperation();
    operation_ = operation;
    deadlineMs_ = clock_.NowMs() + OperationTimeoutMs(operation);
    UpdateTimer();
}

void ProfileSession::LeaveOperation() {
    if (operation_ == PROFILE_SAVE) {
        writer_.Discard();
        host_.RemoveAll();
    }
    insideBlock_ = false;
    loadPhase_ = LoadPhase::kNone;
    commands_.clear();
    pendingRate_.clear();
    operation_ = PROFILE_NONE;
}

void ProfileSession::UpdateTimer() {
    const bool needed = handshakeState_ != kHandshakeDone || operation_ != PROFILE_NONE;
    if (needed && !timerRunning_) host_.StartTimer(kTickMs);
    if (!needed && timerRunning_) host_.StopTimer();
    timerRunning_ = needed;
}

void ProfileSession::OnTimer() {
    const int64_t now = clock_.NowMs();
    if (handshakeState_ != kHandshakeDone && now >= nextHandshakeStepMs_) {
        HandshakeStep();
        nextHandshakeStepMs_ = now + kHandshakeStepMs;
    }
    if (loadPhase_ == LoadPhase::kSending) {
        if (now >= resumeAtMs_) ContinueLoad();
    } else if (operation_ != PROFILE_NONE && now >= deadlineMs_) {
        SetOperation(PROFILE_NONE);  // a time-out ends the operation without a message
    }
    UpdateTimer();
}

void ProfileSession::StartHandshake() {
    handshakeState_ = 0;
    pings_ = 0;
    found_ = false;
    HandshakeStep();
    nextHandshakeStepMs_ = clock_.NowMs() + kHandshakeStepMs;
    UpdateTimer();
}

void ProfileSession::HandshakeStep() {
    switch (handshakeState_) {
        case 0:
            if (pings_ >= kMaxPings) {
                handshakeState_ = kHandshakeDone;
                return;
            }
            handshakeState_ = 1;
            ++pings_;
            if (!host_.SendCommand(ZephCommandLine("PING"))) handshakeState_ = kHandshakeDone;
            return;
        case 1:
            found_ = ContainsText(lastPingReply_, "PING");
            handshakeState_ = found_ ? 2 : 0;
            return;
        case 2:
            handshakeState_ = 3;
            // The receiver then acknowledges every command with "[OK]" or "[??]".
            host_.SendCommand(OutputRequest("OK", TRIGGER_ONCHANGE));
            host_.SendCommand(OutputRequest("??", TRIGGER_ONCHANGE));
            return;
        default:
            handshakeState_ = kHandshakeDone;
            return;
    }
}

void ProfileSession::OnPacket(const std::string& name, const std::string& text) {
    const MessageId id = MessageRegistry::IdOf(name);
    if (id == MessageId::kPing || id == MessageId::kPortPing) {
        lastPingReply_ = text;
        pingIdentity_ = PingReplyIdentity(text, name);
    }
    switch (operation_) {
        case PROFILE_SAVE:
            OnSavePacket(name, text);
            return;
        case PROFILE_LOAD:
            OnLoadPacket(text);
            return;
        case PROFILE_USE:
            if (ContainsText(text, "[??] USEPROFILE")) {
                SetOperation(PROFILE_NONE);
                host_.ShowMessage("Load Failed ");
            } else if (ContainsText(text, "[OK] USEPROFILE")) {
                SetOperation(PROFILE_NONE);
                host_.ShowMessage("Use Profile Complete.");
                RequestProfileInUse();
            }
            return;
        case PROFILE_DELETE:
            if (ContainsText(text, "[??] PROFILE")) {
                SetOperation(PROFILE_NONE);
                host_.ShowMessage("Delete Failed");
            } else if (ContainsText(text, "[OK] PROFILE")) {
                SetOperation(PROFILE_NONE);
                host_.ShowMessage("Delete Succeeded");
                RequestProfileList();
                RequestProfileInUse();
            }
            return;
        case PROFILE_RETRIEVE:
            if (id == MessageId::kProfileList) {
                host_.ShowProfileList(ParseProfileList(text));
                SetOperation(PROFILE_NONE);
            }
            return;
        case PROFILE_GET_IN_USE:
        case PROFILE_NONE:
            if (id == MessageId::kProfileInUse) {
                host_.ShowProfileInUse(ProfileInUseFromReply(text));
                if (operation_ == PROFILE_GET_IN_USE) SetOperation(PROFILE_NONE);
            }
            return;
    }
}

void ProfileSession::OnSavePacket(const std::string& name, const std::string& text) {
    const MessageId id = MessageRegistry::IdOf(name);
    if (ContainsText(text, "[??] PROFILE")) {
        SetOperation(PROFILE_NONE);
        host_.ShowMessage("Save failed");
    } else if (id == MessageId::kProfileBegin) {
        insideBlock_ = true;
    } else if (id == MessageId::kProfileEnd) {
        const bool whole = insideBlock_ && writer_.Commit();
        SetOperation(PROFILE_NONE);
        host_.ShowMessage(whole ? "Save Complete."
                                : "Unable to save " + saveFile_ + ", file write incomplete...");
    } else if (insideBlock_ && IsProfileCommandLine(name, text)) {
        if (!writer_.WriteLine(ProfileLineToWrite(text, removeCrc_))) {
            SetOperation(PROFILE_NONE);
            host_.ShowMessage("Unable to save " + text + ", file write incomplete...");
        }
    }
}

void ProfileSession::OnLoadPacket(const std::string& text) {
    if (loadPhase_ == LoadPhase::kAwaitDefaults) {
        if (ContainsText(text, "[OK] USEPROFILE")) {
            loadPhase_ = LoadPhase::kSending;
            ContinueLoad();
        } else if (ContainsText(text, "[??] USEPROFILE")) {
            SetOperation(PROFILE_NONE);
            host_.ShowMessage("The [USERPROFILE] NONE command failed!");
        }
    } else if (loadPhase_ == LoadPhase::kAwaitSaveAs) {
        if (ContainsText(text, "[??] PROFILE")) {
            SetOperation(PROFILE_NONE);
            host_.ShowMessage("Load Failed ");
        } else if (ContainsText(text, "[OK] PROFILE")) {
            SetOperation(PROFILE_NONE);
            host_.ShowMessage("Load completed!");
            RequestProfileList();
        }
    }
}

void ProfileSession::ContinueLoad() {
    if (!pendingRate_.empty()) {
        const std::string rate = std::exchange(pendingRate_, "");
        if (!host_.ReconfigurePcPort(rate)) host_.ShowMessage("Unable to set the PC's port to " + rate);
    }
    while (nextCommand_ < commands_.size()) {
        const std::string& command = commands_[nextCommand_++];
        int pauseMs = 0;
        bool send = true;
        if (IsPcPortCommand(command, pingIdentity_)) {
            const std::optional<std::string> rate = PcPortRate(command);
            send = rate.has_value();  // an unlisted rate would cut the PC off: dropped
            if (rate) {
                pendingRate_ = *rate;
                pauseMs = kPcPortPauseMs;
            }
        }
        if (send && !host_.SendCommand(command + "\r\n")) {
            host_.ShowMessage("Unable to Load Parameter " + command + kCheckPower);
            pendingRate_.clear();
            FinishLoad(false);
            return;
        }
        if (nextCommand_ % kCommandsPerNetworkPause == 0 && host_.IsNetworkOpen() &&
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
        host_.ShowMessage("The profile load failed!");
        return;
    }
    const std::string command = ZephCommandLine("PROFILE", "SAVEAS," + QuotedProfileName(loadName_));
    if (!host_.SendCommand(command)) {
        SetOperation(PROFILE_NONE);
        host_.ShowMessage("Unable to write the parameters to NVRAM via SAVEAS " + loadName_ + kCheckPower);
        return;
    }
    SetOperation(PROFILE_LOAD);  // the time-out runs from the SAVEAS
    loadPhase_ = LoadPhase::kAwaitSaveAs;
}

bool ProfileSession::CheckName(const std::string& name) {
    if (IsValidProfileName(name)) return true;
    host_.ShowMessage("The profile name " + name + " may not hold double quotes or control characters.");
    return false;
}

void ProfileSession::Save(const std::string& file, const std::string& name, bool current, bool removeCrc) {
    if (IsBusy()) return;
    if (file.empty()) {
        host_.ShowMessage("The File Name edit box is empty. Please choose a file name and try again");
        return;
    }
    if (!current && name.empty()) {
        host_.ShowMessage(
            "The Profile Name edit box is empty. \r\nPlease choose a profile name,\r\nand try again");
        return;
    }
    if (!current && !CheckName(name)) return;
    if (!writer_.Open(file)) {
        host_.ShowMessage("Unable to Open File " + file +
                          " for Write\r\nPlease choose another file and try again");
        return;
    }
    host_.SubscribeAll();
    const std::string command =
        ZephCommandLine("PROFILE", current ? "OUTPUT" : "OUTPUT," + QuotedProfileName(name));
    if (!host_.SendCommand(command)) {
        writer_.Discard();
        host_.RemoveAll();
        host_.ShowMessage(current ? std::string("Unable to send the [PROFILE] OUTPUT") + kCheckPower
                                  : "Unable to send the [PROFILE] OUTPUT " + name + " message" + kCheckPower);
        return;
    }
    operation_ = PROFILE_SAVE;  // the writer just opened stays open
    deadlineMs_ = clock_.NowMs() + OperationTimeoutMs(PROFILE_SAVE);
    saveFile_ = file;
    removeCrc_ = removeCrc;
    insideBlock_ = false;
    UpdateTimer();
}

void ProfileSession::Load(const std::string& file, bool defaultsFirst) {
    if (IsBusy()) return;
    if (file.empty()) {
        host_.ShowMessage("The Profile File Name edit box is empty. Please choose a file name and try again");
        return;
    }
    const std::string name = ProfileNameFromFile(file);
    if (name.empty()) {
        host_.ShowMessage(
            "The Profile Name edit box is empty.\r\nPlease choose a profile name and try again\r\nIf there "
            "is no "
            "profile, use the LOAD command to get one");
        return;
    }
    if (!CheckName(name)) return;
    host_.ShowProfileName(name);
    std::optional<std::vector<std::string>> commands = ReadProfileFile(file);
    if (!commands) {
        host_.ShowMessage("Unable to open " + file + ", please specify another file and try again");
        return;
    }
    if (defaultsFirst && !host_.SendCommand(ZephCommandLine("USEPROFILE", "\"NONE\""))) {
        host_.ShowMessage(std::string("Unable to send the [USEPROFILE] NONE message") + kCheckPower);
        return;
    }
    SetOperation(PROFILE_LOAD);
    commands_ = std::move(*commands);
    nextCommand_ = 0;
    loadName_ = name;
    loadPhase_ = defaultsFirst ? LoadPhase::kAwaitDefaults : LoadPhase::kSending;
    if (!defaultsFirst) ContinueLoad();
}

void ProfileSession::Use(const std::string& name) {
    if (IsBusy()) return;
    if (name.empty()) {
        host_.ShowMessage(
            "There is no profile selected.\r\nPlease push the Show Profile List button, choose a profile "
            "name and "
            "try again\r\nIf there is no profile, use the LOAD command to get one");
        return;
    }
    if (!CheckName(name)) return;
    const std::string command = ZephCommandLine("USEPROFILE", QuotedProfileName(name));
    SetOperation(PROFILE_USE);
    if (!host_.SendCommand(command)) {
        SetOperation(PROFILE_NONE);
        host_.ShowMessage("Unable to send " + command + ", operation failed" + kCheckPower);
    }
}

void ProfileSession::Delete(const std::string& name, bool all) {
    if (IsBusy()) return;
    if (!all && name.empty()) {
        host_.ShowMessage(
            "There is no profile selected.\r\nPlease push the 'Show Profile List' button, choose a profile "
            "name "
            "and try again.");
        return;
    }
    if (!all && !CheckName(name)) return;
    SetOperation(PROFILE_DELETE);
    const std::string command = ZephCommandLine("PROFILE", "DELETE," + QuotedProfileName(all ? "ALL" : name));
    if (!host_.SendCommand(command)) {
        SetOperation(PROFILE_NONE);
        host_.ShowMessage(all ? std::string("Unable to send the [PROFILE]DELETE, ALL message") + kCheckPower
                              : std::string("Unable to send the [PROFILE]DELETE, message") + kCheckPower);
    }
}

void ProfileSession::RequestProfileList() {
    SetOperation(PROFILE_RETRIEVE);
    if (!host_.SendCommand(ZephCommandLine("PROFILE", "LISTNAME"))) {
        SetOperation(PROFILE_NONE);
        host_.ShowMessage(std::string("Unable to send [PROFILE] LISTNAME message.") + kCheckPower);
    }
}

void ProfileSession::RequestProfileInUse() {
    SetOperation(PROFILE_GET_IN_USE);
    if (!host_.SendCommand(ZephCommandLine("USEPROFILE"))) {
        SetOperation(PROFILE_NONE);
        host_.ShowMessage(std::string("Unable to retrieve the profile in use.") + kCheckPower);
    }
}
