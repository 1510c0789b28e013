#include "views/ReceiverConnection.h"

#include "flexio/ReceiverLink.h"

bool IsReceiverConnected(const ReceiverLink& link) {
    return link.IsSerialInputOpen() || link.IsEthernetInputOpen();
}

bool IsBluetoothConnected(const ReceiverLink& link) {
    return link.IsBluetoothLink() && link.IsSerialInputOpen();
}
