#include "flexio/ConfiguratorLogFileDevice.h"

bool ConfiguratorLogFileDevice::Hold() {
    return configurator_.HoldLogFile(CQZTFlexIOConfigurator::kReceiverChannel);
}

bool ConfiguratorLogFileDevice::Open(const std::string& config) {
    return configurator_.OpenLogFile(config, CQZTFlexIOConfigurator::kReceiverChannel);
}

uint64_t ConfiguratorLogFileDevice::HeldBytesDropped() const {
    return configurator_.GetLogHoldDropped(CQZTFlexIOConfigurator::kReceiverChannel);
}

bool ConfiguratorLogFileDevice::Reconfigure(const std::string& config) {
    return configurator_.ReconfigureLogFile(config, CQZTFlexIOConfigurator::kReceiverChannel);
}

bool ConfiguratorLogFileDevice::Close() {
    // With no file open (a run stopped before its first file) this only drops the hold.
    return configurator_.CloseLogFile(CQZTFlexIOConfigurator::kReceiverChannel);
}

bool ConfiguratorLogFileDevice::IsOpen() const {
    return configurator_.IsLogFileOpen(CQZTFlexIOConfigurator::kReceiverChannel);
}
