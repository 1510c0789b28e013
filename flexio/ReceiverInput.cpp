#include "flexio/ReceiverInput.h"

ReceiverInput ReceiverInputOf(const ReceiverLink& link, int deviceId) {
    if (deviceId == -1) return ReceiverInput::kNone;
    if (deviceId == link.GetSerialInputId()) return ReceiverInput::kSerial;
    if (deviceId == link.GetEthernetInputId()) return ReceiverInput::kNetwork;
    return ReceiverInput::kNone;
}
