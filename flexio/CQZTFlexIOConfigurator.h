#pragma once
// The facade of the I/O layer: opens and closes the receiver port, the network
// link, log and playback files by role, sends commands, subscribes windows to message names,
// and tells its event windows of every open, close, failure and sent command.
//
// Windows see it through its role objects (Link, Events, Playback, Port, Log, Shutdown, Tap), each a
// small object it owns, bound to the receiver's channel; only the program that makes it walks every
// channel, through Channel(n). The objects by input (FlexIOChannel, FlexIOEthernetInput and their
// FlexIOSender) and the roles work on the state it owns (FlexIOConfiguratorState) under its lock.
//
// Device events (a port that hung up, a full disk, the end of a playback, a background connect)
// reach the configurator from the manager's worker as posts to a window of its own, so they are
// handled on the UI thread in order with the packets of that device. There it closes the failed
// role and posts WM_FLEXIO_CONNECTION with a FlexIOConnectionInfo to every event window.

#include <cstdint>

#include "flexio/CQZTFlexIO.h"
#include "flexio/ConfiguratorConnectionEvents.h"
#include "flexio/ConfiguratorDeviceShutdown.h"
#include "flexio/ConfiguratorLogFileDevice.h"
#include "flexio/ConfiguratorPlaybackControl.h"
#include "flexio/ConfiguratorReceiverLink.h"
#include "flexio/ConfiguratorReceiverPortControl.h"
#include "flexio/ConfiguratorStreamTap.h"
#include "flexio/FlexIOChannel.h"
#include "flexio/FlexIOConfiguratorState.h"
#include "flexio/FlexIOEthernetInput.h"
#include "flexio/FlexIOFailure.h"
#include "platform/MessageRouter.h"

class CQZTFlexIOConfigurator final : private MessageTarget {
  public:
    static constexpr int kChannels = FlexIOConfiguratorState::kChannels;
    // The channel of the receiver's port and of the log of all inputs.
    static constexpr int kReceiverChannel = FlexIOConfiguratorState::kReceiverChannel;
    static constexpr size_t kLogHoldBytes = FlexIOConfiguratorState::kLogHoldBytes;

    // Made on the UI thread, which it takes as the owning thread and the router's; registers its
    // window with the router, which outlives it.
    CQZTFlexIOConfigurator(MessageRouter& router, CQZTFlexIO::DeviceFactory factory,
                           size_t queueBudgetBytes = FlexIOPacketQueue::kDefaultBudgetBytes);
    ~CQZTFlexIOConfigurator() override;
    CQZTFlexIOConfigurator(const CQZTFlexIOConfigurator&) = delete;
    CQZTFlexIOConfigurator& operator=(const CQZTFlexIOConfigurator&) = delete;

    // The channel's serial input, log file and sends; for an index out of range, an object that
    // refuses every operation as the configurator did for an unknown channel.
    FlexIOChannel& Channel(int channel) { return state_.ValidChannel(channel) ? channels_[channel] : unknownChannel_; }
    FlexIOEthernetInput& Ethernet() { return ethernet_; }

    void SetMessageThrottle(int value);
    int GetMessageThrottle() const;

    // The I/O layer's error log: this configurator's, its manager's and its devices' failures.
    FlexIOErrorLog& ErrorLog() const { return state_.errorLog_; }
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
    intptr_t OnWindowMessage(WindowMessage& msg) override;
    // On the worker thread: hands the event to the own window, or handles it at once without one.
    void OnDeviceEvent(const FlexIODeviceEvent& event);
    void HandleDeviceEvent(const FlexIODeviceEvent& event);
    // Closes the role the failed device held and says so; false when no role holds it.
    bool CloseFailedRole(const FlexIODeviceEvent& event, FlexIOConnectionInfo* info);
    void ReleasePlayback(int deviceId);

    FlexIOConfiguratorState state_;
    const WindowHandle ownWindow_;
    static_assert(kChannels == 4, "one channel object per channel");
    FlexIOChannel channels_[kChannels]{{state_, 0}, {state_, 1}, {state_, 2}, {state_, 3}};
    FlexIOChannel unknownChannel_{state_, -1};
    FlexIOEthernetInput ethernet_{state_};
    ConfiguratorPlaybackControl playback_{state_};
    ConfiguratorReceiverLink link_{state_, channels_[kReceiverChannel], playback_, ethernet_};
    ConfiguratorConnectionEvents events_{state_};
    ConfiguratorReceiverPortControl port_{state_, channels_[kReceiverChannel], ethernet_};
    ConfiguratorLogFileDevice log_{channels_[kReceiverChannel]};
    ConfiguratorDeviceShutdown shutdown_{channels_, playback_, ethernet_};
    ConfiguratorStreamTap tap_{state_};
};
