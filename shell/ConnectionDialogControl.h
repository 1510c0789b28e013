#pragma once

// What the main frame asks of the connection dialog, which the tools band holds
// (CDockBarTools::SetConnectionDialog).
class ConnectionDialogControl {
  public:
    virtual ~ConnectionDialogControl() = default;
    // Selects the rate when the dialog lists it; any other rate changes nothing.
    virtual void SelectBaudRate(int baud) = 0;
    // Closes the receiver link; the I/O layer's closed event then clears the port-active state.
    virtual void OnDisconnect() = 0;
};
