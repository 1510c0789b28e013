#pragma once
// The receiver's stored profiles, owned by the program: the ping handshake, and Save, Load, Use,
// Delete and the two requests as one operation at a time with its time-out on the injected clock.
// The profile dialog shows it and forwards the user's actions; hiding the dialog stops nothing.
// It sends on the receiver's port and network input, reads the replies from the receiver model,
// and runs its ticks on the given timer only while the handshake or an operation needs them; it
// never sleeps: a load's pauses (after a change of the PC's own port, every 50 commands on a
// network link) are waits on the clock across ticks.
//
// A save writes beside the user's file and puts the new file in place only when the listing has
// ended ("[PROFILE_END]"); a refusal, a failed send or write, or a time-out leaves the old file as
// it was. Only profile command lines go into the file. The session takes every packet while a
// save runs, and otherwise only its own reply names.

#include <cstdint>
#include <string>
#include <vector>

#include "profiles/ProfileFileWriter.h"
#include "profiles/ProfileOperation.h"
#include "profiles/ProfileSessionObserver.h"
#include "connection/ReceiverPortSettings.h"
#include "receiversetup/SessionReceiverLink.h"
#include "flexio/ReceiverConnection.h"
#include "flexio/ReceiverPortControl.h"
#include "model/ReceiverWindowServices.h"
#include "platform/Clock.h"
#include "platform/ObserverList.h"
#include "platform/RepeatingTimer.h"

class ProfileSession final {
  public:
    static constexpr int kTickMs = 100;
    static constexpr int kHandshakeStepMs = 1000;
    static constexpr int kMaxPings = 6;
    static constexpr int kPcPortPauseMs = 600;
    static constexpr int kNetworkPauseMs = 500;
    static constexpr int kCommandsPerNetworkPause = 50;

    // port and connection: the PC's port and the connection session's rate, moved when a loaded
    // profile changes the receiver port the PC is on; receiverPort: that port's name and parity.
    // Everything given outlives the session.
    ProfileSession(const ReceiverWindowServices& services, ReceiverPortControl& port,
                   ReceiverConnection& connection, const ReceiverPortSettings& receiverPort,
                   RepeatingTimer& timer, const Clock& clock);
    ~ProfileSession();
    ProfileSession(const ProfileSession&) = delete;
    ProfileSession& operator=(const ProfileSession&) = delete;

    // An observer stays until removed and must be removed before it goes.
    void AddObserver(ProfileSessionObserver* observer) { observers_.Add(observer); }
    void RemoveObserver(ProfileSessionObserver* observer) { observers_.Remove(observer); }
    const ProfileSessionState& State() const { return state_; }

    // Pings the receiver again from the start (the dialog on each show); an operation carries on.
    void StartHandshake();

    // Save, Load, Use and Delete do nothing while an operation runs: the dialog asks whether to
    // keep waiting first and calls CancelOperation on No.
    bool IsBusy() const { return state_.operation != PROFILE_NONE; }
    ProfileOperation Operation() const { return state_.operation; }
    void CancelOperation() { SetOperation(PROFILE_NONE); }
    bool ReceiverFound() const { return state_.receiverFound; }
    bool HandshakeRunning() const { return state_.handshakeRunning; }
    // A save takes every packet, not only the session's reply names.
    bool TakesEveryPacket() const { return link_.TakesEveryPacket(); }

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

    void OnPacket(const std::string& name, const std::string& text);
    void SetOperation(ProfileOperation operation);
    void LeaveOperation();
    void UpdateTimer();
    void OnTick();
    void HandshakeStep();
    void SetHandshake(int handshakeState, bool found);
    void OnSavePacket(const std::string& name, const std::string& text);
    void OnLoadPacket(const std::string& text);
    void ContinueLoad();
    void FinishLoad(bool allSent);
    bool CheckName(const std::string& name);
    bool SendCommand(const std::string& text);
    bool ReconfigurePcPort(const std::string& rate);
    void Changed(ProfileStateMask changes);
    void Tell(const std::string& message);

    ReceiverPortControl& port_;
    ReceiverConnection& connection_;
    const ReceiverPortSettings& receiverPort_;
    RepeatingTimer& timer_;
    const Clock& clock_;
    SessionReceiverLink link_;
    ObserverList<ProfileSessionObserver> observers_;

    ProfileSessionState state_;
    int64_t deadlineMs_ = 0;

    int handshakeState_ = kHandshakeDone;
    int pings_ = 0;
    int64_t nextHandshakeStepMs_ = 0;
    std::string lastPingReply_;
    std::string pingIdentity_;

    ProfileFileWriter writer_;
    std::string saveFile_;
    bool insideBlock_ = false;
    bool removeCrc_ = false;

    LoadPhase loadPhase_ = LoadPhase::kNone;
    std::vector<std::string> commands_;
    size_t nextCommand_ = 0;
    std::string pendingRate_;
    int64_t resumeAtMs_ = 0;
};
