#pragma once
// The connection session as the loaders and the profile dialog see it, for tests: records the
// rates selected and the connects asked for, and answers with the network link and idleness the
// test sets.

#include <string>
#include <vector>

#include "connection/BaudRates.h"
#include "flexio/ReceiverConnection.h"

class FakeReceiverConnection : public ReceiverConnection {
  public:
    bool SelectBaudRate(int baud) override {
        baudRates.push_back(baud);
        return BaudIndexOf(baud) >= 0;
    }
    std::string NetworkSettings() const override { return networkSettings; }
    bool IsNetworkTcp() const override { return networkTcp; }
    bool IsIdle() const override { return idle; }
    void Connect() override { ++connects; }

    std::vector<int> baudRates;
    std::string networkSettings;
    bool networkTcp = false;
    bool idle = true;
    int connects = 0;
};
