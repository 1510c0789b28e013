#include "flexio/FlexIODeviceFactory.h"

#include "flexio/CQZTFlexIODeviceCOMPort.h"
#include "flexio/CQZTFlexIODeviceEthernet.h"
#include "flexio/CQZTFlexIODeviceFile.h"
#include "flexio/CQZTFlexIODevicePollingPort.h"
#include "flexio/FlexIOMessages.h"

std::unique_ptr<CQZTFlexIODevice> CreateFlexIODevice(int deviceType, FlexIOErrorLog& errorLog) {
    switch (deviceType) {
        case FLEXIO_DEVICE_COMPORT:
            return std::make_unique<CQZTFlexIODeviceCOMPort>(errorLog);
        case FLEXIO_DEVICE_FILE:
            return std::make_unique<CQZTFlexIODeviceFile>(errorLog);
        case FLEXIO_DEVICE_POLLINGPORT:
            return std::make_unique<CQZTFlexIODevicePollingPort>(errorLog);
        case FLEXIO_DEVICE_ETHERNET:
            return std::make_unique<CQZTFlexIODeviceEthernet>(errorLog);
        default:
            return nullptr;
    }
}
