// What the dialog base's sends report, over the real configurator with devices that take or
// refuse what they are given.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/qt/base/CConfigureBaseDlg.h"
#include "flexio/CQZTFlexIOConfigurator.h"
#include "tests/support/FakeDevice.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/ScriptedPrompter.h"

namespace {

struct BaseSendCase {
    const char* name;
    bool portOpen;
    bool networkOpen;
    bool portTakes;
    bool networkTakes;
    bool result;
};

// The result is the last send's: the network input's whenever it is open.
const BaseSendCase kBaseSends[] = {
    {"NothingOpen", false, false, true, true, false},
    {"PortTakes", true, false, true, true, true},
    {"PortRefuses", true, false, false, true, false},
    {"NetworkTakes", false, true, true, true, true},
    {"NetworkRefuses", false, true, true, false, false},
    {"BothTake", true, true, true, true, true},
    {"PortRefusesNetworkTakes", true, true, false, true, true},
    {"PortTakesNetworkRefuses", true, true, true, false, false},
};

class BaseDialogSendTest : public ::testing::TestWithParam<BaseSendCase> {
  protected:
    static constexpr unsigned kTemplateId = 152;

    void SetUp() override {
        const BaseSendCase& c = GetParam();
        if (c.portOpen) {
            ASSERT_TRUE(configurator.OpenSerialInput("/dev/ttyUSB0,57600,N,ZEPH,0,0", true,
                                                     CQZTFlexIOConfigurator::kReceiverChannel));
            port = Refusing(c.portTakes);
        }
        if (c.networkOpen) {
            ASSERT_TRUE(configurator.OpenEthernetInput("192.168.1.2,4361,1"));
            network = Refusing(c.networkTakes);
        }
        router.Router().Drain();
    }

    // The device opened last, refusing every write unless it takes them.
    FakeDevice* Refusing(bool takes) {
        FakeDevice* device = devices.back();
        FakeDeviceBehaviour behaviour;
        if (!takes) behaviour.writeResult = FLEXIO_FAILED;
        device->SetBehaviour(behaviour);
        return device;
    }

    // What reached a device that takes its writes.
    static std::vector<std::string> Reached(FakeDevice* device) {
        return device != nullptr ? device->Packets() : std::vector<std::string>{};
    }

    ScopedQueueRouter router;
    std::vector<FakeDevice*> devices;
    CQZTFlexIOConfigurator configurator{[this](int, FlexIOErrorLog& errorLog) -> std::unique_ptr<CQZTFlexIODevice> {
        auto device = std::make_unique<FakeDevice>(errorLog);
        devices.push_back(device.get());
        return device;
    }};
    ScriptedPrompter prompter;
    CConfigureBaseDlg dialog{kTemplateId, configurator, prompter, nullptr};
    FakeDevice* port = nullptr;
    FakeDevice* network = nullptr;
};

TEST_P(BaseDialogSendTest, CommandGoesToEveryOpenInputAndReportsTheLastSend) {
    const BaseSendCase& c = GetParam();
    EXPECT_EQ(dialog.SendCommand("[VERSION]\r\n"), c.result);
    const std::vector<std::string> sent{"[VERSION]\r\n"};
    EXPECT_EQ(Reached(port), c.portOpen && c.portTakes ? sent : std::vector<std::string>{});
    EXPECT_EQ(Reached(network), c.networkOpen && c.networkTakes ? sent : std::vector<std::string>{});
}

TEST_P(BaseDialogSendTest, BytesGoToEveryOpenInputAndReportTheLastSend) {
    const BaseSendCase& c = GetParam();
    const char frame[] = {'\x01', '\0', '\x02'};
    EXPECT_EQ(dialog.SendBytes(frame, 3), c.result);
    const std::vector<std::string> sent{std::string(frame, 3)};
    EXPECT_EQ(Reached(port), c.portOpen && c.portTakes ? sent : std::vector<std::string>{});
    EXPECT_EQ(Reached(network), c.networkOpen && c.networkTakes ? sent : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Inputs, BaseDialogSendTest, ::testing::ValuesIn(kBaseSends),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
