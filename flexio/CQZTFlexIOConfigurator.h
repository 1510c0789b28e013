#pragma once
// The facade of the I/O layer: opens and closes the receiver port, the network
// link, log and playback files by role, sends commands, subscribes windows to message names,
// and tells its event windows of every open, close, failure and sent command.
//
// Windows see it through its role objects (Link, Events, Playback, Port, Log, Shutdown, Tap), each a
// small object it owns, bound to the receiver's channel; only the program that makes it walks every
// channel, through Channel(n). The objects by input (FlexIOChannel, FlexIOEthernetInput and their
// FlexIOSender) work on its state under its lock.
//
// Device events (a port that hung up, a full disk, the end of a playback, a background connect)
// reach the configurator from the manager's worker as posts to a window of its own, so they are
// handled on the UI thread in order with the packets of that device. There it closes the failed
// role and posts WM_FLEXIO_CONNECTION with a FlexIOConnectionInfo to every event window.

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "flexio/CQZTFlexIO.h"
#include "flexio/CQZTLockableObject.h"
#include "flexio/ConfiguratorConnectionEvents.h"
#include "flexio/ConfiguratorDeviceShutdown.h"
#include "flexio/ConfiguratorLogFileDevice.h"
#include "flexio/ConfiguratorPlaybackControl.h"
#include "flexio/ConfiguratorReceiverLink.h"
#include "flexio/ConfiguratorReceiverPortControl.h"
#include "flexio/ConfiguratorStreamTap.h"
#include "flexio/FlexIOChannel.h"
#include "flexio/FlexIOErrorLog.h"
#include "flexio/FlexIOEthernetInput.h"
#include "flexio/FlexIOFailure.h"
#include "flexio/FlexIOMessages.h"
#include "platform/MessageRouter.h"

class CQZTFlexIOConfigurator final : private MessageTarget {
  public:
    static constexpr int kChannels = 4;
    // The channel of the receiver's port and of the log of all inputs.
    static constexpr int kReceiverChannel = 3;

    // Made on the UI thread, which it takes as the owning thread and the router's; registers its
    // window with the router, which outlives it.
    CQZTFlexIOConfigurator(MessageRouter& router, CQZTFlexIO::DeviceFactory factory,
                           size_t queueBudgetBytes = FlexIOPacketQueue::kDefaultBudgetBytes);
    ~CQZTFlexIOConfigurator() override;
    CQZTFlexIOConfigurator(const CQZTFlexIOConfigurator&) = delete;
    CQZTFlexIOConfigurator& operator=(const CQZTFlexIOConfigurator&) = delete;

    // The channel's serial input, log file and sends; for an index out of range, an object that
    // refuses every operation as the configurator did for an unknown channel.
    FlexIOChannel& Channel(int channel) { return ValidChannel(channel) ? channels_[channel] : unknownChannel_; }
    FlexIOEthernetInput& Ethernet() { return ethernet_; }

    void SetBluetoothLink(bool on);
    bool IsBluetoothLink() const;
    // The port name of the serial input opened last, on any channel.
    bool IsConnectedPort(const std::string& port) const;

    // What a log that waits for its file keeps at most: many seconds of the fastest stream.
    static constexpr size_t kLogHoldBytes = 4 * 1024 * 1024;

    bool SubscribeWindow(int deviceId, const std::string& name, WindowHandle window, int kind);
    void UnsubscribeWindow(int deviceId, const std::string& name, WindowHandle window);
    // The role helpers do nothing, returning false, while their role is closed.
    bool SubscribeToSerialInput(const std::string& name, WindowHandle window, int channel);
    bool UnsubscribeFromSerialInput(const std::string& name, WindowHandle window, int channel);
    bool SubscribeToPlaybackFile(const std::string& name, WindowHandle window);
    bool UnsubscribeFromPlaybackFile(const std::string& name, WindowHandle window);
    bool SubscribeToEthernetInput(const std::string& name, WindowHandle window);
    bool UnsubscribeFromEthernetInput(const std::string& name, WindowHandle window);

    bool RegisterEventWindow(WindowHandle window);
    void UnregisterEventWindow(WindowHandle window);

    void SetMessageThrottle(int value);
    int GetMessageThrottle() const;

    // The I/O layer's error log: this configurator's, its manager's and its devices' failures.
    FlexIOErrorLog& ErrorLog() const { return errorLog_; }
    // Why the last failed operation failed.
    FlexIOFailure GetLastFailure() const;

    // The roles, on the receiver's channel. The playback is the configurator's one playback file.
    ReceiverLink& Link() { return link_; }
    ConnectionEvents& Events() { return events_; }
    ConfiguratorPlaybackControl& Playback() { return playback_; }
    ReceiverPortControl& Port() { return port_; }
    LogFileDevice& Log() { return log_; }
    DeviceShutdown& Shutdown() { return shutdown_; }
    StreamTap& Tap() { return tap_; }

  private:
    // The configurator's parts: they work on its state under its lock.
    friend class FlexIOChannel;
    friend class FlexIOEthernetInput;
    friend class FlexIOSender;
    friend class ConfiguratorPlaybackControl;
    friend class ConfiguratorStreamTap;

    bool ValidChannel(int channel) const { return channel >= 0 && channel < kChannels; }
    // Logs the code and keeps it, with the system's errno and text, as the last failure.
    void LogError(int code) const;
    // Returns how many posts failed.
    int PostConnectionEvent(const FlexIOConnectionInfo& info);
    int PostConnectionEvent(int deviceId, int event, FlexIOConnectionRole role, int channel);
    bool OpenInput(int deviceType, const std::string& config, int* roleId, int* state,
                   const std::vector<int>& followers = {});
    // Releases the playback once every event window has been told it opened.
    void ReleasePlaybackAfterEvents(int deviceId);
    bool SubscribeRole(int roleId, const std::string& name, WindowHandle window);
    bool UnsubscribeRole(int roleId, const std::string& name, WindowHandle window);

    intptr_t OnWindowMessage(WindowMessage& msg) override;
    // On the worker thread: hands the event to the own window, or handles it at once without one.
    void OnDeviceEvent(const FlexIODeviceEvent& event);
    void HandleDeviceEvent(const FlexIODeviceEvent& event);
    // Closes the role the failed device held and says so; false when no role holds it.
    bool CloseFailedRole(const FlexIODeviceEvent& event, FlexIOConnectionInfo* info);
    void ReleasePlayback(int deviceId);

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
    const WindowHandle ownWindow_;
    static_assert(kChannels == 4, "one channel object per channel");
    FlexIOChannel channels_[kChannels]{{*this, 0}, {*this, 1}, {*this, 2}, {*this, 3}};
    FlexIOChannel unknownChannel_{*this, -1};
    FlexIOEthernetInput ethernet_{*this};
    ConfiguratorReceiverLink link_{*this, kReceiverChannel};
    ConfiguratorConnectionEvents events_{*this};
    ConfiguratorPlaybackControl playback_{*this};
    ConfiguratorReceiverPortControl port_{*this, kReceiverChannel};
    ConfiguratorLogFileDevice log_{*this, kReceiverChannel};
    ConfiguratorDeviceShutdown shutdown_{*this};
    ConfiguratorStreamTap tap_{*this};
};
