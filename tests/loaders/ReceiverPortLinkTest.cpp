#include <gtest/gtest.h>

#include "loaders/ReceiverPortLink.h"
#include "tests/support/FakeReceiverPortControl.h"

namespace {

struct PortLinkSpeedCase {
    const char* name;
    bool takes;
    int baudAfter;
};

class ReceiverPortLinkSpeedTest : public ::testing::TestWithParam<PortLinkSpeedCase> {};

}  // namespace

TEST_P(ReceiverPortLinkSpeedTest, TheNewSpeedIsKeptOnlyWhenThePortTookIt) {
    FakeReceiverPortControl port;
    port.reconfigureTakes = GetParam().takes;
    int baud = 9600;
    ReceiverPortLink link(port, baud);

    EXPECT_EQ(link.Reconfigure("/dev/ttyUSB0,115200,N,ZEPH,0,0", 115200), GetParam().takes);
    EXPECT_EQ(port.reconfigures, std::vector<std::string>{"/dev/ttyUSB0,115200,N,ZEPH,0,0"});
    EXPECT_EQ(baud, GetParam().baudAfter);
    EXPECT_EQ(link.CurrentBaud(), GetParam().baudAfter);
    EXPECT_TRUE(port.serialOpens.empty());
    EXPECT_EQ(port.serialCloses, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReceiverPortLinkSpeedTest,
                         ::testing::Values(PortLinkSpeedCase{"Taken", true, 115200},
                                           PortLinkSpeedCase{"Refused", false, 9600}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReceiverPortLink, CloseAndReopenGoToTheReceiversPortWithItsResults) {
    FakeReceiverPortControl port;
    int baud = 57600;
    ReceiverPortLink link(port, baud);

    port.closeTakes = false;
    EXPECT_FALSE(link.Close());
    port.closeTakes = true;
    EXPECT_TRUE(link.Close());
    EXPECT_EQ(port.serialCloses, 2);

    port.openTakes = false;
    EXPECT_FALSE(link.Open("/dev/ttyACM0,57600,N,ZEPH,0,0"));
    port.openTakes = true;
    EXPECT_TRUE(link.Open("/dev/ttyACM0,57600,N,ZEPH,0,0"));
    ASSERT_EQ(port.serialOpens.size(), 2u);
    // The loaders reopen on the serial port device, never the polling one.
    for (const FakeReceiverPortControl::SerialOpen& open : port.serialOpens) {
        EXPECT_EQ(open.config, "/dev/ttyACM0,57600,N,ZEPH,0,0");
        EXPECT_TRUE(open.overlapped);
    }
    EXPECT_EQ(baud, 57600);
    EXPECT_TRUE(port.reconfigures.empty());
}
