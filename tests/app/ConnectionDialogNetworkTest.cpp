// The connection dialog on a network link: the simulated receiver on loopback TCP and UDP, and a
// loopback address that never answers.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <string>

#include "flexio/FlexIOMessages.h"
#include "tests/app/ConnectionDialogFixture.h"
#include "tests/sim/SocketReceiver.h"

namespace {

using Dlg = CConfigureCOMPortDlg;

class ConnectionDialogNetworkTest : public ConnectionDialogFixture {
  protected:
    void ChooseNetwork(int port, int socketRadio) {
        Control<QRadioButton>(Dlg::kRadioEthernet)->click();
        Control<QLineEdit>(Dlg::kHostEdit)->setText(QStringLiteral("127.0.0.1"));
        Control<QLineEdit>(Dlg::kPortEdit)->setText(QString::number(port));
        Control<QRadioButton>(socketRadio)->click();
    }
    QString Status() const { return Control<QLabel>(Dlg::kNetStatus)->text(); }
};

TEST_F(ConnectionDialogNetworkTest, TcpAndUdpLinksConnectToTheSimulatorAndCloseWithItsAcknowledgement) {
    const struct {
        SocketReceiver::Transport transport;
        int radio;
        bool tcp;
    } cases[] = {{SocketReceiver::Transport::kTcp, Dlg::kRadioTcp1, true},
                 {SocketReceiver::Transport::kUdp, Dlg::kRadioUdp2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tcp ? "TCP" : "UDP");
        SocketReceiver receiver(c.transport, "ETH2");
        ChooseNetwork(receiver.Port(), c.radio);
        Control<QPushButton>(Dlg::kConnect)->click();
        EXPECT_EQ(dialog->Handshake().NetState(), NETLINK_PINGING);
        ASSERT_TRUE(DrainUntil([&] { return dialog->IsConnected(); }));
        EXPECT_EQ(dialog->Handshake().RemotePort(), "ETH2\r\n");
        EXPECT_EQ(PaneText(), QStringLiteral("Connected Port: ETH 127.0.0.1 "));
        EXPECT_EQ(session->IsNetworkTcp(), c.tcp);
        EXPECT_EQ(QString::fromStdString(session->NetworkSettings()),
                  QStringLiteral("127.0.0.1,%1,%2").arg(receiver.Port()).arg(c.tcp ? 1 : 2));
        ASSERT_TRUE(
            DrainUntil([&] { return Status().startsWith("Remote Ethernet Connection Parameters: "); }));

        Control<QPushButton>(Dlg::kDisconnect)->click();
        EXPECT_EQ(dialog->Handshake().NetState(), NETLINK_CLOSING);
        ASSERT_TRUE(DrainUntil([&] { return dialog->Handshake().NetState() == NETLINK_IDLE; }));
        EXPECT_FALSE(configurator.Ethernet().IsOpen());
        EXPECT_FALSE(dialog->IsConnected());
        EXPECT_EQ(PaneText(), QStringLiteral("Connected Port: Not Connected"));
        EXPECT_NE(receiver.Protocol().Lines().size(), 0u);
        EXPECT_EQ(receiver.Protocol().Lines().back(), "[ETHVCOM]ON,0.0.0.0,0\r\n");
    }
}

// A loopback UDP socket that takes datagrams and never answers.
class SilentPeer {
  public:
    SilentPeer() {
        fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("no loopback socket");
        port_ = ntohs(address.sin_port);
    }
    ~SilentPeer() { close(fd_); }
    int Port() const { return port_; }
    // Every datagram received so far.
    std::vector<std::string> Received() {
        char buffer[2048];
        for (ssize_t n; (n = recv(fd_, buffer, sizeof buffer, 0)) > 0;)
            received_.emplace_back(buffer, size_t(n));
        return received_;
    }

  private:
    int fd_ = -1;
    int port_ = 0;
    std::vector<std::string> received_;
};

TEST_F(ConnectionDialogNetworkTest, AnAddressThatNeverAnswersFailsWhileTheDialogKeepsHandlingEvents) {
    SilentPeer peer;
    ChooseNetwork(peer.Port(), Dlg::kRadioUdp1);
    Control<QPushButton>(Dlg::kConnect)->click();
    ASSERT_EQ(dialog->Handshake().NetState(), NETLINK_PINGING);
    // The link opens in the background; a UDP link is up as soon as its thread has its socket.
    ASSERT_TRUE(DrainUntil([&] { return configurator.Ethernet().IsOpen(); }));
    EXPECT_FALSE(Control<QPushButton>(Dlg::kConnect)->isEnabled());
    EXPECT_TRUE(Control<QPushButton>(Dlg::kDisconnect)->isEnabled());

    for (int second = 1; second <= 8; ++second) {
        // The link writes from its own thread: the opening ping and each second's request are out
        // before the next tick.
        ASSERT_TRUE(DrainUntil([&] { return peer.Received().size() == size_t(second); }));
        // While it waits, the dialog still takes its messages: a packet posted now is handled.
        ASSERT_TRUE(router.Router().PostMessage(dialog->Window(), WM_FLEXIO_PACKET, 0, 0));
        EXPECT_EQ(router.Router().Drain(), 1u);
        Tick();
    }
    EXPECT_EQ(dialog->Handshake().NetState(), NETLINK_IDLE);
    EXPECT_FALSE(configurator.Ethernet().IsOpen());
    EXPECT_FALSE(dialog->IsConnected());
    EXPECT_TRUE(Control<QPushButton>(Dlg::kConnect)->isEnabled());
    EXPECT_EQ(PaneText(), QStringLiteral("Connected Port: Not Connected"));
    std::vector<std::string> expected(4, "[PING]\r\n");
    expected.insert(expected.end(), 4, "[ETHVCOM]ON,0.0.0.0,0\r\n");
    EXPECT_EQ(peer.Received(), expected);
}

TEST_F(ConnectionDialogNetworkTest, AConnectionDroppedByTheReceiverIsShownAsLost) {
    SocketReceiver receiver(SocketReceiver::Transport::kTcp, "ETH1");
    ChooseNetwork(receiver.Port(), Dlg::kRadioTcp2);
    Control<QPushButton>(Dlg::kConnect)->click();
    ASSERT_TRUE(DrainUntil([&] { return dialog->IsConnected(); }));
    // The I/O layer tells its event windows that the peer closed the connection.
    ASSERT_TRUE(receiver.DropConnection());
    ASSERT_TRUE(DrainUntil([&] { return !dialog->IsConnected(); }));
    EXPECT_EQ(dialog->Handshake().NetState(), NETLINK_IDLE);
    EXPECT_FALSE(configurator.Ethernet().IsOpen());
    EXPECT_TRUE(dialog->isVisible());
}

}  // namespace
