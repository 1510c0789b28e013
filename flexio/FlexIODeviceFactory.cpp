#include "flexio/FlexIODeviceFactory.h"

#include "flexio/CQZTFlexIODeviceCOMPort.h"
#include "flexio/FlexIOMessages.h"

std::unique_ptr<CQZTFlexIODevice> CreateFlexIODevice(int deviceType) {
    switch (deviceType) {
        case FLEXIO_DEVICE_COMPORT:
            return std::make_unique<CQZTFlexIODeviceCOMPort>();
        default:
            return nullptr;
    }
}
