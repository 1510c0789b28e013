#include "flexio/ConfiguratorLogFileDevice.h"

#include "flexio/FlexIOChannel.h"

bool ConfiguratorLogFileDevice::Hold() { return channel_.HoldLogFile(); }

bool ConfiguratorLogFileDevice::Open(const std::string& config) {
    return channel_.OpenLogFile(config);
}

uint64_t ConfiguratorLogFileDevice::HeldBytesDropped() const {
    return channel_.GetLogHoldDropped();
}

bool ConfiguratorLogFileDevice::Reconfigure(const std::string& config) {
    return channel_.ReconfigureLogFile(config);
}

bool ConfiguratorLogFileDevice::Close() {
    // With no file open (a run stopped before its first file) this only drops the hold.
    return channel_.CloseLogFile();
}

bool ConfiguratorLogFileDevice::IsOpen() const { return channel_.IsLogFileOpen(); }

std::string ConfiguratorLogFileDevice::LastFailure() const { return channel_.LogFileFailure(); }
