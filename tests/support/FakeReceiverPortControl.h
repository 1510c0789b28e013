#pragma once
// The receiver's port control for tests: records every open, close and reconfiguration of the
// receiver's port and the network input, and answers each with the result the test sets. An open or reconfiguration that takes leaves the port open; a close that
// takes leaves it closed.

#include <string>
#include <vector>

#include "flexio/ReceiverPortControl.h"

class FakeReceiverPortControl : public ReceiverPortControl {
  public:
    struct SerialOpen {
        std::string config;
        bool overlapped = false;
    };

    bool OpenSerialInput(const std::string& config, bool overlapped) override {
        serialOpens.push_back({config, overlapped});
        if (openTakes) serialOpen = true;
        return openTakes;
    }
    bool CloseSerialInput() override {
        ++serialCloses;
        if (closeTakes) serialOpen = false;
        return closeTakes;
    }
    bool ReconfigureSerialInput(const std::string& config) override {
        reconfigures.push_back(config);
        if (reconfigureTakes) serialOpen = true;
        return reconfigureTakes;
    }
    bool IsConnectedPort(const std::string& port) const override { return serialOpen && port == connectedPort; }
    void SetBluetoothLink(bool on) override { bluetooth = on; }

    bool OpenEthernetInput(const std::string& config) override {
        ethernetOpens.push_back(config);
        return ethernetOpenTakes;
    }
    bool CloseEthernetInput() override {
        ++ethernetCloses;
        return ethernetCloseTakes;
    }

    FlexIOFailure GetLastFailure() const override { return lastFailure; }

    // What each call answers.
    bool openTakes = true;
    bool closeTakes = true;
    bool reconfigureTakes = true;
    bool ethernetOpenTakes = true;
    bool ethernetCloseTakes = true;
    FlexIOFailure lastFailure;
    std::string connectedPort;

    bool serialOpen = false;
    bool bluetooth = false;
    std::vector<SerialOpen> serialOpens;
    int serialCloses = 0;
    std::vector<std::string> reconfigures;
    std::vector<std::string> ethernetOpens;
    int ethernetCloses = 0;
};
