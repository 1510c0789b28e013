#pragma once
// The receiver-profile dialog's protocol: the ping handshake when it is shown, and Save, Load,
// Use, Delete and the two requests as one operation at a time with its time-out on the injected
// clock. The dialog calls in on the UI thread and ticks OnTimer while the host's timer runs; the
// session never sleeps: a load's pauses (after a change of the PC's own port, every 50 commands
// on a network link) are waits on the clock across ticks.
//
// A save writes beside the user's file and puts the new file in place only when the listing has
// ended ("[PROFILE_END]"); a refusal, a failed send or write, a time-out or a hide leaves the old
// file as it was. Only profile command lines go into the file. The "ALL" subscription a save
// needs is taken off whenever the save ends.

#include <cstdint>
#include <string>
#include <vector>

#include "config/ProfileFileWriter.h"
#include "config/ProfileHost.h"
#include "config/ProfileOperation.h"
#include "platform/Clock.h"

class ProfileSession {
  public:
    static constexpr int kTickMs = 100;
    static constexpr int kHandshakeStepMs = 1000;
    static constexpr int kMaxPings = 6;
    static constexpr int kPcPortPauseMs = 600;
    static constexpr int kNetworkPauseMs = 500;
    static constexpr int kCommandsPerNetworkPause = 50;

    ProfileSession(ProfileHost& host, const Clock& clock);

    // Each show restarts the handshake; a show or hide abandons whatever runs.
    void Shown();
    void Hidden();
    void OnTimer();
    // Every packet the dialog is subscribed to: its name and its whole line.
    void OnPacket(const std::string& name, const std::string& text);

    // Save, Load, Use and Delete do nothing while an operation runs: the dialog asks whether to
    // keep waiting first and calls CancelOperation on No.
    bool IsBusy() const { return operation_ != PROFILE_NONE; }
    ProfileOperation Operation() const { return operation_; }
    void CancelOperation() { SetOperation(PROFILE_NONE); }
    bool ReceiverFound() const { return found_; }
    bool HandshakeRunning() const { return handshakeState_ != kHandshakeDone; }

    // current: the receiver's current settings; otherwise the stored profile name.
    void Save(const std::string& file, const std::string& name, bool current, bool removeCrc);
    // defaultsFirst: "[USEPROFILE]\"NONE\"" first and the file after its acknowledgement.
    void Load(const std::string& file, bool defaultsFirst);
    void Use(const std::string& name);
    void Delete(const std::string& name, bool all);
    void RequestProfileList();
    void RequestProfileInUse();

  private:
    enum class LoadPhase { kNone, kAwaitDefaults, kSending, kAwaitSaveAs };
    static constexpr int kHandshakeDone = 4;

    void SetOperation(ProfileOperation operation);
    void LeaveOperation();
    void UpdateTimer();
    void StartHandshake();
    void HandshakeStep();
    void OnSavePacket(const std::string& name, const std::string& text);
    void OnLoadPacket(const std::string& text);
    void ContinueLoad();
    void FinishLoad(bool allSent);
    bool CheckName(const std::string& name);

    ProfileHost& host_;
    const Clock& clock_;
    bool timerRunning_ = false;

    ProfileOperation operation_ = PROFILE_NONE;
    int64_t deadlineMs_ = 0;

    int handshakeState_ = kHandshakeDone;
    int pings_ = 0;
    int64_t nextHandshakeStepMs_ = 0;
    std::string lastPingReply_;
    std::string pingIdentity_;
    bool found_ = false;

    ProfileFileWriter writer_;
    std::string saveFile_;
    bool insideBlock_ = false;
    bool removeCrc_ = false;

    LoadPhase loadPhase_ = LoadPhase::kNone;
    std::vector<std::string> commands_;
    size_t nextCommand_ = 0;
    std::string loadName_;
    std::string pendingRate_;
    int64_t resumeAtMs_ = 0;
};
