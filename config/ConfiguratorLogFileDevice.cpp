#include "config/ConfiguratorLogFileDevice.h"

bool ConfiguratorLogFileDevice::Open(const std::string& config) {
    return configurator_.OpenLogFile(config, CQZTFlexIOConfigurator::kReceiverChannel);
}

bool ConfiguratorLogFileDevice::Reconfigure(const std::string& config) {
    return configurator_.ReconfigureLogFile(config, CQZTFlexIOConfigurator::kReceiverChannel);
}

bool ConfiguratorLogFileDevice::Close() {
    // A run stopped before its first file opened has nothing to close.
    if (!configurator_.IsLogFileOpen(CQZTFlexIOConfigurator::kReceiverChannel)) return true;
    return configurator_.CloseLogFile(CQZTFlexIOConfigurator::kReceiverChannel);
}
