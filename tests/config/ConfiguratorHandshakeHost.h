#pragma once
// A headless connection dialog for end-to-end tests: a window on the test's router that
// serves a ConnectionHandshake over the real configurator, hands it the packets of the names it
// subscribed, and records what it was asked to show. The test ticks the handshake itself.

#include <string>
#include <vector>

#include "config/ConnectionHandshake.h"
#include "config/HandshakeHost.h"
#include "platform/MessageRouter.h"
#include "platform/MessageTarget.h"

class CQZTFlexIOConfigurator;

class ConfiguratorHandshakeHost : public HandshakeHost, public MessageTarget {
  public:
    // Registers with the router; it, the configurator and clock must outlive the host.
    ConfiguratorHandshakeHost(MessageRouter& router, CQZTFlexIOConfigurator& configurator, const Clock& clock);
    ~ConfiguratorHandshakeHost() override;
    ConfiguratorHandshakeHost(const ConfiguratorHandshakeHost&) = delete;
    ConfiguratorHandshakeHost& operator=(const ConfiguratorHandshakeHost&) = delete;

    ConnectionHandshake& Handshake() { return handshake_; }
    bool TimerRunning() const { return timerRunning_; }

    // What the handshake records of the port it opened.
    ReceiverPortSettings receiverPort;
    SerialPortChoice serialChoice;
    NetworkChoice networkChoice;
    // The commands sent on the receiver port, each with the connection string the port had then.
    struct SentCommand {
        std::string text;
        std::string config;
    };
    std::vector<SentCommand> sent;
    // "connected", "when connected: close dialog", "disconnected", "failure", "question"
    std::vector<std::string> shown;

    intptr_t OnWindowMessage(WindowMessage& msg) override;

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
    void StartTimer() override { timerRunning_ = true; }
    void StopTimer() override { timerRunning_ = false; }
    void AskUseSilentPort(const std::string& question) override;
    void ShowLinkMode(LinkMode) override {}
    void ShowBaudIndex(int) override {}
    void ShowOpening() override {}
    void ShowConnected() override { shown.push_back("connected"); }
    void CloseWhenConnected() override { shown.push_back("when connected: close dialog"); }
    void ShowDisconnected() override { shown.push_back("disconnected"); }
    void ShowConnectFailure() override { shown.push_back("failure"); }
    void ShowStatus(const std::string& text) override { shown.push_back("status " + text); }
    void RefreshPortList() override {}
    void NetworkOpened(const std::string&, bool) override {}

  private:
    MessageRouter& router_;
    CQZTFlexIOConfigurator& configurator_;
    WindowHandle window_;
    std::string serialConfig_;
    bool timerRunning_ = false;
    ConnectionHandshake handshake_;
};
