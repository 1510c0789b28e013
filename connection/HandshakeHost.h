#pragma once
// What the connection handshake needs from its session: the user's choices, the receiver's
// inputs through the I/O layer, the one-second timer, the modal question and the presentation.
// The connection session implements it; every call comes on the UI thread and none may block.

#include <string>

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

    // Presentation: the layout of a link mode (radios, enabled controls, Bluetooth-link flag).
    virtual void ShowLinkMode(LinkMode mode) = 0;
    virtual void ShowBaudIndex(int index) = 0;
    // Connect disabled, Disconnect enabled while a link opens or is tested.
    virtual void ShowOpening() = 0;
    // The connected look; shown again on every keep-alive reply, so it hides nothing.
    virtual void ShowConnected() = 0;
    // Once per Connect, when the link is made: the dialog stores its settings and hides when
    // "Close this window when connected" is set.
    virtual void CloseWhenConnected() = 0;
    virtual void ShowDisconnected() = 0;
    virtual void ShowConnectFailure() = 0;
    // The network status line.
    virtual void ShowStatus(const std::string& text) = 0;
    virtual void RefreshPortList() = 0;
    // The network input opened with that connection string (for the main frame's settings).
    virtual void NetworkOpened(const std::string& config, bool tcp) = 0;
};
