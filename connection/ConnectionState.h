#pragma once
// What a connection session shows of its link: the link mode, the baud rate picked, whether the
// link is opening, connected or down, and the last message for the user. Observers are told the
// state with what changed in it.

#include <string>

#include "connection/LinkModes.h"

enum class ConnectionPhase {
    kDisconnected,
    kOpening,  // a link opens or is tested
    kConnected,
};

struct ConnectionState {
    LinkMode linkMode = LINK_COM;
    // Into g_baudRates; -1 for none.
    int baudIndex = -1;
    ConnectionPhase phase = ConnectionPhase::kDisconnected;
    // The network status line; on kConnectFailed, why the port or socket would not open.
    std::string message;
};

enum class ConnectionChange {
    kLinkMode,
    kBaudIndex,
    // Told again on every keep-alive reply of a connected link.
    kPhase,
    kMessage,
    // Once per connect, when the link is made: a dialog that closes when connected goes.
    kLinkMade,
    kConnectFailed,
    // The question after a silent port was answered No: the machine's ports may have changed.
    kPortsChanged,
    // The open link failed by itself and is closed: the user should see it at once.
    kLinkLost,
};
