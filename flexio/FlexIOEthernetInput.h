#pragma once
// The network input of the I/O configurator, which owns it: a TCP or UDP link to the receiver,
// connected in the background. Each operation takes the configurator's lock.

#include <string>

#include "flexio/FlexIOSender.h"

class FlexIOConfiguratorState;

class FlexIOEthernetInput {
  public:
    explicit FlexIOEthernetInput(FlexIOConfiguratorState& state);
    FlexIOEthernetInput(const FlexIOEthernetInput&) = delete;
    FlexIOEthernetInput& operator=(const FlexIOEthernetInput&) = delete;

    // True when the connect was started; FLEXIO_ETHERNET_OPENED or FLEXIO_ETHERNET_FAILED follows.
    bool Open(const std::string& config);
    bool Close();
    // Only once the link is up.
    bool IsOpen() const;
    bool IsConnecting() const;
    // -1 while closed; the id while connecting too.
    int Id() const;

    FlexIOSender& Send() { return send_; }

  private:
    FlexIOConfiguratorState& state_;
    FlexIOSender send_;
};
