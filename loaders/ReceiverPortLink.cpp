#include "loaders/ReceiverPortLink.h"

#include "flexio/ReceiverPortControl.h"

bool ReceiverPortLink::Reconfigure(const std::string& config, int baud) {
    if (!port_.ReconfigureSerialInput(config)) return false;
    currentBaud_ = baud;
    return true;
}

bool ReceiverPortLink::Close() { return port_.CloseSerialInput(); }

bool ReceiverPortLink::Open(const std::string& config) { return port_.OpenSerialInput(config, true); }
