#pragma once
// The program's receiver link: the port or socket the user chose, the handshake that proves a
// receiver answers on it, its one-second ticks and the Bluetooth keep-alive with its re-open, and
// the network link last opened. Owned by the program, so connecting needs no window; the
// connection dialog shows it and forwards the user's choices and buttons. It reads its replies from
// the receiver model and receives the I/O layer's connection events as a window of the router. UI
// thread only; never blocks.

#include <array>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "connection/ConnectionHandshake.h"
#include "connection/ConnectionSessionObserver.h"
#include "connection/HandshakeHost.h"
#include "flexio/FlexIOFailure.h"
#include "flexio/ReceiverConnection.h"
#include "flexio/ReceiverPortControl.h"
#include "model/ReceiverObserver.h"
#include "flexio/ReceiverSubscriptions.h"
#include "model/ReceiverWindowServices.h"
#include "platform/MessageTarget.h"
#include "platform/ObserverList.h"
#include "platform/RepeatingTimer.h"

class ConnectionSession final : public ReceiverConnection,
                                public MessageTarget,
                                private HandshakeHost,
                                private ReceiverObserver {
  public:
    static constexpr int kTickPeriodMs = 1000;

    // Everything given outlives the session; receiverPort is the program's record of the serial
    // port opened, set each time one opens or changes speed.
    ConnectionSession(const ReceiverWindowServices& services, ReceiverPortControl& port,
                      RepeatingTimer& timer, const Clock& clock, ReceiverPortSettings& receiverPort);
    ~ConnectionSession() override;
    ConnectionSession(const ConnectionSession&) = delete;
    ConnectionSession& operator=(const ConnectionSession&) = delete;

    // An observer stays until removed and must be removed before it goes.
    void AddObserver(ConnectionSessionObserver* observer) { observers_.Add(observer); }
    void RemoveObserver(ConnectionSessionObserver* observer) { observers_.Remove(observer); }

    const ConnectionHandshake& Handshake() const { return handshake_; }
    // Whether the handshake takes that reply from the input's device open now.
    bool AwaitsReply(HandshakeInput input, const std::string& name) const;
    // What the session shows now, for an observer that comes after the link began.
    ConnectionState State() const { return handshake_.State(); }
    bool IsConnected() const { return handshake_.IsConnected(); }
    // The system's reason the receiver's input last failed (a network link refused or cut, a port
    // hung up); empty when it gave none.
    const std::string& LastInputFailure() const { return lastInputFailure_; }
    WindowHandle GetWindowHandle() const { return handle_; }

    // The user's choices, used by the next open.
    void SetSerialPort(const SerialPortChoice& choice) { serialPort_ = choice; }
    void SetNetwork(const NetworkChoice& choice) { network_ = choice; }
    // Ignored while a link is open or being tested.
    void SelectLinkKind(LinkMode kind) { handshake_.SelectLinkKind(kind); }
    // -1 for none.
    void SetBaudIndex(int index) { handshake_.SetBaudIndex(index); }
    // What the connected link is shown as: "ETH <host>" or the serial port's path.
    std::string ConnectedPortName() const;

    // Ends the link the session holds; holding none, closes whatever receiver input is open
    // (a loader leaves its port or socket open for the next connect).
    void Disconnect();
    void AutoBaud() { handshake_.AutoBaud(); }
    void OnSilentPortAnswer(bool useSilentPort) { handshake_.OnSilentPortAnswer(useSilentPort); }

    // ReceiverConnection
    bool SelectBaudRate(int baud) override { return handshake_.SelectBaudRate(baud); }
    std::string NetworkSettings() const override { return networkSettings_; }
    // The network choice the last network link opened with.
    const NetworkChoice& OpenedNetwork() const { return openedNetwork_; }
    bool IsNetworkTcp() const override { return networkTcp_; }
    bool IsIdle() const override;
    void Connect() override { handshake_.Connect(); }

    intptr_t OnWindowMessage(WindowMessage& msg) override;

  private:
    // The reply names the handshake listens for on one input, and the device they were asked on:
    // they go with that device.
    struct Replies {
        int deviceId = -1;
        std::set<std::string, std::less<>> names;
    };

    // The receiver's input failed by itself (FLEXIO_SERIAL_FAILED, FLEXIO_ETHERNET_FAILED).
    void OnInputFailed(int event, int deviceId, const std::string& reason);
    void OnReceiverUpdate(const ReceiverUpdate& update) override;
    Replies& RepliesOf(HandshakeInput input) { return replies_[InputIndex(input)]; }
    static size_t InputIndex(HandshakeInput input) { return input == HandshakeInput::kNetwork ? 1 : 0; }
    int OpenDeviceId(HandshakeInput input) const;

    // HandshakeHost
    SerialPortChoice SelectedSerialPort() const override { return serialPort_; }
    NetworkChoice SelectedNetwork() const override { return network_; }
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
    void StateChanged(const ConnectionState& state, ConnectionChange change) override;
    void Tell(const ConnectionState& state, ConnectionChange change);
    void NetworkOpened(const std::string& config, bool tcp) override;

    MessageRouter& router_;
    ReceiverLink& link_;
    ReceiverModel& model_;
    ConnectionEvents& events_;
    ReceiverPortControl& port_;
    RepeatingTimer& timer_;
    const WindowHandle handle_;
    // Sends on the receiver's port and the network input, whichever are open.
    ReceiverSubscriptions sender_;
    ObserverList<ConnectionSessionObserver> observers_;
    SerialPortChoice serialPort_;
    NetworkChoice network_;
    std::string networkSettings_;
    NetworkChoice openedNetwork_;
    bool networkTcp_ = false;
    // Why the last open of the receiver's port failed, and which port it was.
    FlexIOFailure portOpenFailure_;
    std::string lastInputFailure_;
    std::string portOpenName_;
    // The receiver port's and the network input's.
    std::array<Replies, 2> replies_;

    // Last: it calls back into the members above.
    ConnectionHandshake handshake_;
};
