#include "flexio/ConfiguratorLogFileDevice.h"

#include "flexio/CQZTFlexIOConfigurator.h"

bool ConfiguratorLogFileDevice::Hold() { return configurator_.HoldLogFile(channel_); }

bool ConfiguratorLogFileDevice::Open(const std::string& config) {
    return configurator_.OpenLogFile(config, channel_);
}

uint64_t ConfiguratorLogFileDevice::HeldBytesDropped() const {
    return configurator_.GetLogHoldDropped(channel_);
}

bool ConfiguratorLogFileDevice::Reconfigure(const std::string& config) {
    return configurator_.ReconfigureLogFile(config, channel_);
}

bool ConfiguratorLogFileDevice::Close() {
    // With no file open (a run stopped before its first file) this only drops the hold.
    return configurator_.CloseLogFile(channel_);
}

bool ConfiguratorLogFileDevice::IsOpen() const { return configurator_.IsLogFileOpen(channel_); }
