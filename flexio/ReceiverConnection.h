#pragma once
// What the loaders and the profile dialog ask of the program's connection session: the rate to
// come back at, the network link last opened, and a connect with the session's settings.

#include <string>

class ReceiverConnection {
  public:
    virtual ~ReceiverConnection() = default;
    // Selects the rate when it is one of the listed rates; false and no change otherwise.
    virtual bool SelectBaudRate(int baud) = 0;
    // The network input's connection string and socket kind as last opened; "" before one.
    virtual std::string NetworkSettings() const = 0;
    virtual bool IsNetworkTcp() const = 0;
    // True while no link is held, opened or tested, so a Connect would open one.
    virtual bool IsIdle() const = 0;
    virtual void Connect() = 0;
};
