#include "flexio/ConfiguratorLogFileDevice.h"

#include "flexio/CQZTFlexIOConfigurator.h"

bool ConfiguratorLogFileDevice::Hold() { return configurator_.Channel(channel_).HoldLogFile(); }

bool ConfiguratorLogFileDevice::Open(const std::string& config) {
    return configurator_.Channel(channel_).OpenLogFile(config);
}

uint64_t ConfiguratorLogFileDevice::HeldBytesDropped() const {
    return configurator_.Channel(channel_).GetLogHoldDropped();
}

bool ConfiguratorLogFileDevice::Reconfigure(const std::string& config) {
    return configurator_.Channel(channel_).ReconfigureLogFile(config);
}

bool ConfiguratorLogFileDevice::Close() {
    // With no file open (a run stopped before its first file) this only drops the hold.
    return configurator_.Channel(channel_).CloseLogFile();
}

bool ConfiguratorLogFileDevice::IsOpen() const { return configurator_.Channel(channel_).IsLogFileOpen(); }
