#include "views/ReceiverConnection.h"

#include "flexio/CQZTFlexIOConfigurator.h"

bool IsReceiverConnected(const CQZTFlexIOConfigurator& configurator) {
    return configurator.IsSerialInputOpen(CQZTFlexIOConfigurator::kReceiverChannel) ||
           configurator.IsEthernetInputOpen();
}

bool IsBluetoothConnected(const CQZTFlexIOConfigurator& configurator) {
    return configurator.IsBluetoothLink() &&
           configurator.IsSerialInputOpen(CQZTFlexIOConfigurator::kReceiverChannel);
}
