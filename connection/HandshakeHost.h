#pragma once
// What the connection handshake needs from its session: the user's choices, the receiver's
// inputs through the I/O layer, the one-second timer, the modal question, and to be told what
// changed in the state it shows.
// The connection session implements it; every call comes on the UI thread and none may block.

#include <string>

#include "connection/ConnectionState.h"
#include "connection/ConnectionStrings.h"
#include "connection/LinkModes.h"

enum class HandshakeInput { kReceiverPort, kNetwork };

class HandshakeHost {
  public:
    virtual ~HandshakeHost() = default;

    virtual SerialPortChoice SelectedSerialPort() const = 0;
    virtual NetworkChoice SelectedNetwork() const = 0;

    // The receiver's serial input (channel 3): open with the polling device when not overlapped.
    virtual bool OpenSerialInput(const std::string& config, bool overlapped) = 0;
    virtual bool ReconfigureSerialInput(const std::string& config) = 0;
    virtual bool CloseSerialInput() = 0;
    // True while the receiver's serial input is open on that port.
    virtual bool IsConnectedPort(const std::string& port) const = 0;
    virtual bool OpenEthernetInput(const std::string& config) = 0;
    virtual bool CloseEthernetInput() = 0;

    // On the receiver port and the network input, whichever are open.
    virtual bool SendCommand(const std::string& text) = 0;
    // On the network input only.
    virtual bool SendEthernetCommand(const std::string& text) = 0;
    // A subscription that does not take shows as silence: the request counts end the phase.
    virtual void Subscribe(HandshakeInput input, const std::string& name) = 0;
    virtual void Unsubscribe(HandshakeInput input, const std::string& name) = 0;

    // The dialog's timer: OnTick every second until stopped; starting it again restarts it.
    virtual void StartTimer() = 0;
    virtual void StopTimer() = 0;

    // Shows the Yes/No question and returns at once; the answer comes later through
    // ConnectionHandshake::OnSilentPortAnswer.
    virtual void AskUseSilentPort(const std::string& question) = 0;

    // The handshake's state after a change. On kConnectFailed the message is the host's to give.
    virtual void StateChanged(const ConnectionState& state, ConnectionChange change) = 0;
    // The network input opened with that connection string (for the main frame's settings).
    virtual void NetworkOpened(const std::string& config, bool tcp) = 0;
};
