#pragma once

#include "flexio/LogFileDevice.h"

class FlexIOChannel;

// The log of one channel of the I/O configurator, which owns it; on the receiver channel, the log of
// every input.
class ConfiguratorLogFileDevice final : public LogFileDevice {
  public:
    explicit ConfiguratorLogFileDevice(FlexIOChannel& channel) : channel_(channel) {}

    bool Hold() override;
    bool Open(const std::string& config) override;
    uint64_t HeldBytesDropped() const override;
    bool Reconfigure(const std::string& config) override;
    bool Close() override;
    bool IsOpen() const override;
    std::string LastFailure() const override;

  private:
    FlexIOChannel& channel_;
};
