#pragma once
// The states of the connection dialog's link and of its handshakes.

// The selected link kind and, for a serial port, the handshake phase.
enum LinkMode : int {
    LINK_COM_PING = 0,         // serial port open, ping handshake running
    LINK_COM = 1,              // serial port selected: idle or connected
    LINK_COM_BAUD_SEARCH = 2,  // serial port open, automatic baud search running
    LINK_BLUETOOTH = 3,
    LINK_ETHERNET = 4,
    LINK_USB = 5,
};

enum NetLinkState : int {
    NETLINK_IDLE = 0,
    NETLINK_PINGING = 1,    // network input open, waiting for the ping reply
    NETLINK_CONNECTED = 2,  // the receiver answered
    NETLINK_CLOSING = 3,    // the clear sent, waiting for its acknowledgement
};

enum BluetoothCycle : int {
    BTCYCLE_IDLE = 0,
    BTCYCLE_REOPEN = 1,  // port closed, waiting to open it again
    BTCYCLE_PING = 2,    // port open, waiting to send the next keep-alive
    BTCYCLE_REPLY = 3,   // keep-alive sent, waiting for the reply
};
