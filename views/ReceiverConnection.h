#pragma once
// Whether the receiver is reached for an upload, as the upload pane asks before it opens a
// loader. No Qt.

class ReceiverLink;

// The receiver port or the network input is open.
bool IsReceiverConnected(const ReceiverLink& link);
// The receiver port is open over a Bluetooth link.
bool IsBluetoothConnected(const ReceiverLink& link);
