#pragma once
// What a connection session tells those who show it (the connection dialog, the status panes):
// its state with what changed, and the one question it puts. Every call comes on the UI thread;
// an observer shows what it needs and leaves the rest.

#include <string>

#include "connection/ConnectionState.h"

class ConnectionSessionObserver {
  public:
    virtual ~ConnectionSessionObserver() = default;

    virtual void ConnectionChanged(const ConnectionState&, ConnectionChange) {}
    // True when the observer puts the question to the user and answers later through
    // ConnectionSession::OnSilentPortAnswer; with no one to ask, the answer is No.
    virtual bool AskUseSilentPort(const std::string&) { return false; }
};
