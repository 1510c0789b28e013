#pragma once
// What the profile session needs from its dialog: sends on the receiver link, the "ALL"
// subscription of a save, the dialog's timer, message boxes and the controls it fills, and the
// PC's port following the receiver to a new rate. Every call comes on the UI thread; none blocks.

#include <string>
#include <vector>

class ProfileHost {
  public:
    virtual ~ProfileHost() = default;

    // On the receiver port and the network input; false when nothing could be sent.
    virtual bool SendCommand(const std::string& text) = 0;
    // Every packet of the link, for a save's listing; taken off again when the save ends.
    virtual void SubscribeAll() = 0;
    virtual void RemoveAll() = 0;
    // The dialog's timer calls ProfileSession::OnTimer every periodMs until stopped.
    virtual void StartTimer(int periodMs) = 0;
    virtual void StopTimer() = 0;
    virtual bool IsNetworkOpen() const = 0;
    // The PC's receiver port moved to the rate (the configurator, then the connection dialog).
    virtual bool ReconfigurePcPort(const std::string& rate) = 0;

    virtual void ShowMessage(const std::string& text) = 0;
    virtual void ShowProfileList(const std::vector<std::string>& names) = 0;
    virtual void ShowProfileInUse(const std::string& name) = 0;
    // The combo's text: the name under which a loaded profile is stored.
    virtual void ShowProfileName(const std::string& name) = 0;
};
