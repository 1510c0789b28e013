// The multi-image download's port over the I/O layer: every re-point, close and open goes to the
// port control it was given, and the rate a re-point took is kept for the program and the
// connection unifileLink.

#include <gtest/gtest.h>

#include <vector>

#include "connection/ReceiverPortSettings.h"
#include "loaders/ReceiverUnifileLink.h"
#include "model/ReceiverWindowServices.h"
#include "platform/qt/QtMessageRouter.h"
#include "tests/support/FakeReceiverConnection.h"
#include "tests/support/FakeReceiverLink.h"
#include "tests/support/FakeReceiverPortControl.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestReceiverModel.h"

namespace {

class UnifileProgressPortRolesTest : public ::testing::Test {
  protected:
    QtMessageRouter router;
    ScriptedPrompter prompter;
    FakeReceiverLink link;
    FakeReceiverPortControl port;
    TestReceiverModel model;
    const ReceiverWindowServices services{router, link, link, prompter, model};
    ReceiverPortSettings receiverPort{"/dev/ttyUSB0", 9600, "N"};
    FakeReceiverConnection connection;
    ReceiverUnifileLink unifileLink{services, port, connection, receiverPort.baudRate};
};

}  // namespace

TEST_F(UnifileProgressPortRolesTest, ARePointThatTookKeepsItsRateForTheProgramAndTheConnectionDialog) {
    EXPECT_TRUE(unifileLink.ReconfigurePort("/dev/ttyUSB0,115200,N,ZEPH,0,0", 115200));
    EXPECT_EQ(port.reconfigures, std::vector<std::string>{"/dev/ttyUSB0,115200,N,ZEPH,0,0"});
    EXPECT_EQ(unifileLink.CurrentBaud(), 115200);
    EXPECT_EQ(receiverPort.baudRate, 115200);
    EXPECT_EQ(connection.baudRates, std::vector<int>{115200});

    port.reconfigureTakes = false;
    EXPECT_FALSE(unifileLink.ReconfigurePort("/dev/ttyUSB0,230400,N,ZEPH,0,0", 230400));
    EXPECT_EQ(port.reconfigures.size(), 2u);
    EXPECT_EQ(unifileLink.CurrentBaud(), 115200);
    EXPECT_EQ(receiverPort.baudRate, 115200);
    EXPECT_EQ(connection.baudRates, std::vector<int>{115200});
}

TEST_F(UnifileProgressPortRolesTest, TheReceiversPortClosesAndReopensThroughItsControl) {
    EXPECT_TRUE(unifileLink.ClosePort());
    port.openTakes = false;
    EXPECT_FALSE(unifileLink.OpenPort("/dev/ttyUSB0,9600,N,ZEPH,0,0"));
    EXPECT_EQ(port.serialCloses, 1);
    ASSERT_EQ(port.serialOpens.size(), 1u);
    EXPECT_EQ(port.serialOpens[0].config, "/dev/ttyUSB0,9600,N,ZEPH,0,0");
    EXPECT_TRUE(port.serialOpens[0].overlapped);
}

TEST_F(UnifileProgressPortRolesTest, TheNetworkInputIsCommandedClosedAndReopenedWithTheKeptSettings) {
    connection.networkSettings = "127.0.0.1,5017,TCP";
    link.networkTakes = false;
    EXPECT_FALSE(unifileLink.SendEthernetCommand("[RESET]\r\n"));
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0].input, "network");
    EXPECT_EQ(link.sent[0].bytes, "[RESET]\r\n");

    EXPECT_TRUE(unifileLink.CloseEthernetPort());
    EXPECT_EQ(port.ethernetCloses, 1);
    EXPECT_EQ(unifileLink.EthernetSettings(), "127.0.0.1,5017,TCP");
    port.ethernetOpenTakes = false;
    EXPECT_FALSE(unifileLink.OpenEthernetPort(unifileLink.EthernetSettings()));
    EXPECT_EQ(port.ethernetOpens, std::vector<std::string>{"127.0.0.1,5017,TCP"});
    EXPECT_TRUE(port.reconfigures.empty());
    EXPECT_TRUE(port.serialOpens.empty());
}
