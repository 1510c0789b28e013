#pragma once
// A handshake host for tests: records every call as one line of text in order, answers the
// link calls from settings the test makes, and keeps the receiver port's open state.

#include <set>
#include <string>
#include <vector>

#include "connection/HandshakeHost.h"

class FakeHandshakeHost : public HandshakeHost {
  public:
    SerialPortChoice serialChoice{"/dev/ttyUSB0", "None", false, false};
    NetworkChoice networkChoice{"192.168.1.20", "4361", true};
    bool openResult = true;
    bool reconfigureResult = true;
    bool ethernetSendResult = true;

    // Every call, in order: "send [PING]\r\n", "open <config> overlapped", "timer start" ...
    std::vector<std::string> calls;
    // The receiver port's connection string while open, "" while closed.
    std::string openSerial;
    bool ethernetOpen = false;
    // "port:[PING]" and "net:[OK]" for the names subscribed now.
    std::set<std::string> subscribed;
    bool timerRunning = false;
    int questions = 0;
    std::vector<std::string> statusTexts;

    // The calls whose line begins with prefix, in order.
    std::vector<std::string> CallsStartingWith(const std::string& prefix) const;
    // The commands sent (both kinds), in order.
    std::vector<std::string> Sent() const;
    // The last of "connected" and "disconnected" shown.
    std::string LastShown() const;

    SerialPortChoice SelectedSerialPort() const override { return serialChoice; }
    NetworkChoice SelectedNetwork() const override { return networkChoice; }
    bool OpenSerialInput(const std::string& config, bool overlapped) override;
    bool ReconfigureSerialInput(const std::string& config) override;
    bool CloseSerialInput() override;
    bool IsConnectedPort(const std::string& port) const override;
    bool OpenEthernetInput(const std::string& config) override;
    bool CloseEthernetInput() override;
    bool SendCommand(const std::string& text) override;
    bool SendEthernetCommand(const std::string& text) override;
    void Subscribe(HandshakeInput input, const std::string& name) override;
    void Unsubscribe(HandshakeInput input, const std::string& name) override;
    void StartTimer() override;
    void StopTimer() override;
    void AskUseSilentPort(const std::string& question) override;
    // One line per change: "mode 1", "baud 57600", "show opening", "connected", "status <text>" ...
    void StateChanged(const ConnectionState& state, ConnectionChange change) override;
    void NetworkOpened(const std::string& config, bool tcp) override;

  private:
    static std::string InputName(HandshakeInput input);
};
