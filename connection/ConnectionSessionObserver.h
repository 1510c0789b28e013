#pragma once
// What a connection session tells those who show it (the connection dialog, the status panes).
// Every call comes on the UI thread; an observer shows what it needs and leaves the rest.

#include <string>

#include "connection/LinkModes.h"

class ConnectionSessionObserver {
  public:
    virtual ~ConnectionSessionObserver() = default;

    // The layout of a link mode (radios, enabled controls).
    virtual void ShowLinkMode(LinkMode) {}
    virtual void ShowBaudIndex(int) {}
    // A link opens or is tested: Connect disabled, Disconnect enabled.
    virtual void ShowOpening() {}
    // The connected look; shown again on every keep-alive reply.
    virtual void ShowConnected() {}
    // Once per Connect, when the link is made.
    virtual void CloseWhenConnected() {}
    virtual void ShowDisconnected() {}
    // A port or socket would not open; text says why.
    virtual void ShowConnectFailure(const std::string&) {}
    // The network status line.
    virtual void ShowStatus(const std::string&) {}
    virtual void RefreshPortList() {}
    // The open link failed by itself and is closed: the user should see it at once.
    virtual void ShowLinkLost() {}
    // True when the observer puts the question to the user and answers later through
    // ConnectionSession::OnSilentPortAnswer; with no one to ask, the answer is No.
    virtual bool AskUseSilentPort(const std::string&) { return false; }
};
