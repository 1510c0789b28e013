#pragma once

#include "flexio/LogFileDevice.h"
#include "flexio/CQZTFlexIOConfigurator.h"

// The log of every input on the receiver channel, through the I/O configurator.
class ConfiguratorLogFileDevice final : public LogFileDevice {
  public:
    explicit ConfiguratorLogFileDevice(CQZTFlexIOConfigurator& configurator) : configurator_(configurator) {}

    bool Hold() override;
    bool Open(const std::string& config) override;
    uint64_t HeldBytesDropped() const override;
    bool Reconfigure(const std::string& config) override;
    bool Close() override;
    bool IsOpen() const override;

  private:
    CQZTFlexIOConfigurator& configurator_;
};
