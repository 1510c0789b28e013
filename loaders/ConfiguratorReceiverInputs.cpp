#include "loaders/ConfiguratorReceiverInputs.h"

#include "flexio/CQZTFlexIOConfigurator.h"

bool ConfiguratorReceiverInputs::SerialInputOpen() const {
    return configurator_.IsSerialInputOpen(CQZTFlexIOConfigurator::kReceiverChannel);
}

bool ConfiguratorReceiverInputs::NetworkInputOpen() const { return configurator_.IsEthernetInputOpen(); }
