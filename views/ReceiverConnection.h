#pragma once
// Whether the receiver is reached for an upload, as the upload pane asks before it opens a
// loader. No Qt.

class CQZTFlexIOConfigurator;

// The receiver port (serial channel 3) or the network input is open.
bool IsReceiverConnected(const CQZTFlexIOConfigurator& configurator);
// The receiver port is open over a Bluetooth link.
bool IsBluetoothConnected(const CQZTFlexIOConfigurator& configurator);
