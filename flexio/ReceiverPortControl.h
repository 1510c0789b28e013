#pragma once
// Opening, re-pointing and closing the receiver's port and the network input, as the connection
// dialog, the loaders and the frame do.

#include <string>

#include "flexio/FlexIOFailure.h"
#include "platform/MessageRouter.h"

class ReceiverPortControl {
  public:
    virtual ~ReceiverPortControl() = default;

    // overlapped picks the serial port device; otherwise the polling one (Bluetooth links).
    virtual bool OpenSerialInput(const std::string& config, bool overlapped) = 0;
    virtual bool CloseSerialInput() = 0;
    // True only when the port took the new configuration.
    virtual bool ReconfigureSerialInput(const std::string& config) = 0;
    virtual bool IsConnectedPort(const std::string& port) const = 0;
    virtual void SetBluetoothLink(bool on) = 0;

    // True when the connect was started; FLEXIO_ETHERNET_OPENED or FLEXIO_ETHERNET_FAILED follows.
    virtual bool OpenEthernetInput(const std::string& config) = 0;
    virtual bool CloseEthernetInput() = 0;

    // Why the last failed operation failed.
    virtual FlexIOFailure GetLastFailure() const = 0;
};
