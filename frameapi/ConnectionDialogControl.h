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
    // True while the dialog shows its disconnected look (Connect enabled, Disconnect disabled) and
    // holds no link, so a Connect would open one.
    virtual bool IsIdle() const = 0;
    // Connects with the dialog's settings, as its Connect button does.
    virtual void OnConnect() = 0;
};
