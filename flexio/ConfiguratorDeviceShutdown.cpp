#include "flexio/ConfiguratorDeviceShutdown.h"

#include "flexio/CQZTFlexIOConfigurator.h"

void ConfiguratorDeviceShutdown::CloseAllDevices() { configurator_.CloseAllDevices(); }
