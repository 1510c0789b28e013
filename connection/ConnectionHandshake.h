#pragma once
// The connection session's link state and the conversations that prove a receiver answers:
// the serial ping and the question after silence, the automatic baud search, the Bluetooth
// keep-alive with its close and re-open, and the network pings with the "[ETHVCOM]" exchanges
// on open and close. Driven by the session's one-second ticks, by the packets of the names it
// subscribed and by the user's buttons; it talks to the outside only through HandshakeHost and
// reads time from the injected clock. UI thread only; it never blocks.

#include <cstdint>
#include <string>

#include "connection/ConnectionState.h"
#include "connection/HandshakeHost.h"
#include "connection/LinkModes.h"
#include "connection/ReceiverPortSettings.h"
#include "platform/Clock.h"

class ConnectionHandshake {
  public:
    // Unanswered requests before a phase ends.
    static constexpr int kMaxRequests = 3;
    static constexpr const char* kSilentPortQuestion =
        "This Port is correctly connected, but did not respond with a PING.\r\n"
        "\r\nIf it is a baud rate mis-match, answer NO, change the baud rate, and try again...\r\n"
        "\r\nIf your task is to load firmware into a non-responseive unit, \r\n"
        "answer YES, then bring up the 'receiver firmware' loader to accomplish that.\r\n"
        "\r\nIf you are not loading a non-responsive unit, answer NO and bring ths receiver online.\r\n";

    // host, clock and receiverPort must outlive the handshake; receiverPort is set each time a
    // serial port opens or changes speed.
    ConnectionHandshake(HandshakeHost& host, const Clock& clock, ReceiverPortSettings& receiverPort);

    // What the session shows: the link mode, the baud index, the phase and the status line.
    ConnectionState State() const { return {mode_, baudIndex_, phase_, message_}; }
    LinkMode Mode() const { return mode_; }
    bool IsConnected() const { return connected_; }
    int BaudIndex() const { return baudIndex_; }
    NetLinkState NetState() const { return netState_; }
    BluetoothCycle BluetoothState() const { return bluetoothCycle_; }
    int PingRequests() const { return pingRequests_; }
    int VersionRequests() const { return versionRequests_; }
    // The receiver's name for the PC's socket with its line end ("ETH2\r\n"); "" before a reply.
    const std::string& RemotePort() const { return remotePort_; }
    // True from the silent-port question until its answer.
    bool IsQuestionPending() const { return questionPending_; }

    // A link radio: LINK_COM, LINK_BLUETOOTH, LINK_ETHERNET or LINK_USB. Ignored while a link
    // is open or being tested.
    void SelectLinkKind(LinkMode kind);
    // The baud list's selection; -1 for none.
    void SetBaudIndex(int index);
    // Selects baud when it is one of g_baudRates and records it as the receiver port's rate;
    // false and no change otherwise.
    bool SelectBaudRate(int baud);

    void Connect();
    void Disconnect();
    // The open link failed by itself (a hang-up, a dropped connection): closed at once, with no
    // closing exchange on a link that can no longer carry it, and true. A Bluetooth link whose
    // keep-alive cycle runs stays connected instead while the cycle opens its port again; false.
    bool LinkLost();
    void AutoBaud();
    // One tick of the session's timer.
    void OnTick();
    // A packet of a subscribed name: its name ("[PING]") and its whole line.
    void OnPacket(const std::string& name, const std::string& text);
    // The user's answer to AskUseSilentPort.
    void OnSilentPortAnswer(bool useSilentPort);

  private:
    void SendHandshakeRequest();
    // Whole seconds of the clock, as the handshake's time-outs count them.
    int64_t NowSeconds() const { return clock_.NowMs() / 1000; }
    void StampHandshakeTime() { stamp_ = NowSeconds(); }
    int64_t Elapsed() const { return NowSeconds() - stamp_; }

    void TickComPing();
    void TickBaudSearch();
    void TickBluetooth();
    void TickEthernet();

    void OnNetworkPacket(const std::string& name, const std::string& text);
    void AcceptComLink();
    void StartBaudSearchPing();

    // The serial port at a rate of g_baudRates with the selected port, parity, DTR and RTS.
    bool OpenReceiverPort(int baudIndex, bool overlapped);
    bool ReconfigureReceiverPort(int baudIndex);
    bool CloseReceiverPort();

    void StartNetworkLink();
    void SendEthvcomClear();
    void CloseNetworkLink();

    void SetMode(LinkMode mode);
    void SetPhase(ConnectionPhase phase);
    // The network status line.
    void SetMessage(const std::string& text);
    void Tell(ConnectionChange change);
    // The disconnected presentation; a serial mode goes back to LINK_COM.
    void EnterDisconnected();
    void Fail();

    HandshakeHost& host_;
    const Clock& clock_;
    ReceiverPortSettings& receiverPort_;
    LinkMode mode_ = LINK_COM;
    bool connected_ = false;
    int baudIndex_;
    int64_t stamp_ = 0;
    int versionRequests_ = 0;
    int pingRequests_ = 0;
    int netPingRequests_ = 0;
    NetLinkState netState_ = NETLINK_IDLE;
    std::string remotePort_;
    BluetoothCycle bluetoothCycle_ = BTCYCLE_IDLE;
    bool questionPending_ = false;
    ConnectionPhase phase_ = ConnectionPhase::kDisconnected;
    std::string message_;
};
