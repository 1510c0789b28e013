#pragma once
// The state of the I/O configurator that its parts share: the manager, the ids of the open devices
// by role, the event windows and the last failure, under one lock. The configurator owns it; its
// channels, network input, playback, tap and role objects work on it, each taking the lock.

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "flexio/CQZTFlexIO.h"
#include "flexio/CQZTLockableObject.h"
#include "flexio/FlexIOErrorLog.h"
#include "flexio/FlexIOFailure.h"
#include "flexio/FlexIOMessages.h"
#include "platform/MessageRouter.h"

class FlexIOConfiguratorState {
  public:
    static constexpr int kChannels = 4;
    // The channel of the receiver's port and of the log of all inputs.
    static constexpr int kReceiverChannel = 3;
    // What a log that waits for its file keeps at most: many seconds of the fastest stream.
    static constexpr size_t kLogHoldBytes = 4 * 1024 * 1024;

    // Made on the owning thread, which sends the command events itself.
    FlexIOConfiguratorState(MessageRouter& router, CQZTFlexIO::DeviceFactory factory, size_t queueBudgetBytes);
    FlexIOConfiguratorState(const FlexIOConfiguratorState&) = delete;
    FlexIOConfiguratorState& operator=(const FlexIOConfiguratorState&) = delete;

    bool ValidChannel(int channel) const { return channel >= 0 && channel < kChannels; }
    // Logs the code and keeps it, with the system's errno and text, as the last failure.
    void LogError(int code) const;
    FlexIOFailure GetLastFailure() const;
    // Returns how many posts failed.
    int PostConnectionEvent(const FlexIOConnectionInfo& info);
    int PostConnectionEvent(int deviceId, int event, FlexIOConnectionRole role, int channel);
    bool OpenInput(int deviceType, const std::string& config, int* roleId, int* state,
                   const std::vector<int>& followers = {});
    // Releases the playback once every event window has been told it opened: posts this message,
    // wParam the playback's id, to releaseWindow_.
    static constexpr uint32_t kReleasePlaybackMessage = 0x7EA;
    void ReleasePlaybackAfterEvents(int deviceId);

    bool SubscribeWindow(int deviceId, const std::string& name, WindowHandle window, int kind);
    void UnsubscribeWindow(int deviceId, const std::string& name, WindowHandle window);
    bool RegisterEventWindow(WindowHandle window);
    void UnregisterEventWindow(WindowHandle window);

    void SetBluetoothLink(bool on);
    bool IsBluetoothLink() const;
    // The port name of the serial input opened last, on any channel.
    bool IsConnectedPort(const std::string& port) const;

    // To the channel's log file (none for an unknown channel); a channel without one takes it.
    bool WriteTextToLog(int channel, const std::string& text);
    bool WriteBytesToLog(int channel, const void* bytes, int length);

    mutable CQZTCriticalSection lock_;
    // Before the manager, which logs to it until it is gone.
    mutable FlexIOErrorLog errorLog_;
    std::unique_ptr<CQZTFlexIO> worker_;
    bool bluetoothLink_ = false;
    int serialInputIds_[kChannels] = {-1, -1, -1, -1};
    int logFileIds_[kChannels] = {-1, -1, -1, -1};
    int logHoldChannel_ = -1;
    uint64_t logHoldDropped_[kChannels] = {0, 0, 0, 0};
    int playbackFileId_ = -1;
    int ethernetInputId_ = -1;
    // The stream taps' outputs, which follow the receiver's inputs.
    std::vector<int> streamTapIds_;
    bool ethernetConnected_ = false;
    std::string portName_;
    std::vector<WindowHandle> eventWindows_;
    mutable FlexIOFailure lastFailure_;
    const std::thread::id ownerThread_;
    MessageRouter& router_;
    // The configurator's own window, which releases a playback.
    WindowHandle releaseWindow_{};
};
