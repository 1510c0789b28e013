#pragma once

#include <memory>

#include "flexio/CQZTFlexIODevice.h"

// The device object of a FlexIODeviceType, logging to errorLog; null for a kind this build has no
// device for.
std::unique_ptr<CQZTFlexIODevice> CreateFlexIODevice(int deviceType, FlexIOErrorLog& errorLog);
