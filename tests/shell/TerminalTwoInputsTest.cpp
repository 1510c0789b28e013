// The input terminal with the receiver port and the network input open together: a typed
// command's reply keyword lives on each input until that input closes.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <algorithm>
#include <string>
#include <vector>

#include "shell/CPaneTrafficList.h"
#include "shell/CTerminalWnd.h"
#include "tests/supportqt/MessageViewFixture.h"

namespace {

class TerminalTwoInputsTest : public MessageViewFixture {
  protected:
    TerminalTwoInputsTest() : terminal(services) {}

    void SetUp() override { ASSERT_TRUE(configurator->Events().RegisterEventWindow(probe.Handle())); }

    void Type(const char* text) {
        terminal.GetCommandEdit()->setText(QString::fromLatin1(text));
        terminal.SendTypedCommand();
    }
    // Once the list has caught up with what was delivered.
    bool Shows(const std::string& line) {
        CPaneTrafficList* tree = terminal.GetOutputTree();
        EXPECT_TRUE(Spin([&] { return !tree->IsBehind(); }));
        for (int i = 0; i < tree->RowCount(); ++i)
            if (tree->RowText(i).toStdString() == line) return true;
        return false;
    }
    // Delivers the connection events up to the input's closing.
    void Closed(int event) {
        ASSERT_TRUE(router.DrainUntil([&] {
            return std::any_of(probe.connections.begin(), probe.connections.end(),
                               [&](const auto& connection) { return connection.event == event; });
        }));
    }
    std::vector<std::string> Typed(ReceiverSubscriptions::Source input) const {
        return terminal.ReplyKeywords(input);
    }

    CTerminalWnd terminal;
};

const std::vector<std::string> kPing{"[PING]"};

TEST_F(TerminalTwoInputsTest, ClosingOneInputDropsOnlyItsTypedKeywords) {
    FakeDevice* port = OpenSerial();
    FakeDevice* network = OpenNetwork();
    Type("[PING]");
    EXPECT_EQ(port->Packets(), std::vector<std::string>{"[PING]\r\n"});
    EXPECT_EQ(network->Packets(), std::vector<std::string>{"[PING]\r\n"});
    EXPECT_EQ(Typed(ReceiverSubscriptions::kSerialSource), kPing);
    EXPECT_EQ(Typed(ReceiverSubscriptions::kNetworkSource), kPing);
    Deliver(port, "[PING]PORT1\r\n");
    Deliver(network, "[PING]NET1\r\n");
    EXPECT_TRUE(Shows("[PING]PORT1"));
    EXPECT_TRUE(Shows("[PING]NET1"));

    ASSERT_TRUE(configurator->Channel(kPort).CloseSerialInput());
    Closed(FLEXIO_SERIAL_CLOSED);
    EXPECT_TRUE(Typed(ReceiverSubscriptions::kSerialSource).empty());
    EXPECT_EQ(Typed(ReceiverSubscriptions::kNetworkSource), kPing);
    Deliver(network, "[PING]NET2\r\n");
    EXPECT_TRUE(Shows("[PING]NET2")) << "the network input keeps the keyword typed for it";

    // The reopened port has the standing keywords back, not the typed one.
    FakeDevice* reopened = OpenSerial();
    Deliver(reopened, "[PING]PORT2\r\n");
    Deliver(reopened, "[OK]PORT2\r\n");
    EXPECT_FALSE(Shows("[PING]PORT2"));
    EXPECT_TRUE(Shows("[OK]PORT2"));

    ASSERT_TRUE(configurator->Ethernet().Close());
    Closed(FLEXIO_ETHERNET_CLOSED);
    EXPECT_TRUE(Typed(ReceiverSubscriptions::kNetworkSource).empty());
}

TEST_F(TerminalTwoInputsTest, AKeywordTypedWhileAnInputIsClosedIsNotTakenWhenItOpens) {
    OpenNetwork();
    Type("[VERSION]");
    EXPECT_TRUE(Typed(ReceiverSubscriptions::kSerialSource).empty());
    EXPECT_EQ(Typed(ReceiverSubscriptions::kNetworkSource), std::vector<std::string>{"[VERSION]"});

    FakeDevice* port = OpenSerial();
    Deliver(port, "[VERSION]1.0\r\n");
    EXPECT_FALSE(Shows("[VERSION]1.0"));
}

}  // namespace
