#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "flexio/CQZTFlexIOConfigurator.h"
#include "flexio/FlexIODeviceFactory.h"
#include "loaders/BootLoaderEngine.h"
#include "platform/SteadyClock.h"
#include "tests/loaders/ConfiguratorLoaderHost.h"
#include "tests/loaders/StartWithPreparation.h"
#include "tests/support/SRecordText.h"
#include "tests/sim/PtyReceiver.h"
#include "tests/sim/SharedSteadyClock.h"
#include "tests/sim/SimBootLoaderTarget.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/TempFile.h"

TEST(BootLoaderEndToEnd, ImageOverAPseudoTerminalLandsAtItsAddresses) {
    ScopedQueueRouter router;
    PtyReceiver receiver("1");
    auto target = std::make_shared<SimBootLoaderTarget>(SharedSteadyClock());
    SimBootLoaderTarget::Install(receiver.Protocol(), target);
    CQZTFlexIOConfigurator configurator(router, CreateFlexIODevice);
    ASSERT_TRUE(configurator.Port().OpenSerialInput(receiver.SlavePath() + ",115200,N,ZEPH,0,0", true));

    // Two runs of data with a gap between them.
    TempFile image(SRecordText::S0("HDR") + SRecordText::Image(0x8000, 700, 32) +
                   SRecordText::Image(0x9000, 100, 20));
    SteadyClock clock;
    ConfiguratorLoaderHost host(configurator.Link(), configurator.Port(), router, clock, 115200);
    FirmwareLoadOptions options;
    options.path = image.Path().string();
    options.receiverPortId = 1;
    options.bufferChoice = 2;
    options.portName = receiver.SlavePath();
    BootLoaderEngine engine(options, host, clock);
    StartWithPreparation(engine);
    ASSERT_TRUE(host.RunUntilEnded(
        [&](const std::string& name, const uint8_t* data, size_t size) { engine.OnPacket(name, data, size); },
        [&] { engine.OnTimer(); }, 20000))
        << ::testing::PrintToString(host.log_);

    EXPECT_EQ(host.outcomes_, std::vector<LoaderHost::Outcome>{LoaderHost::Outcome::kOk});
    EXPECT_EQ(host.messages_, std::vector<std::string>{"Load successfully!"});
    std::map<uint32_t, uint8_t> expected;
    for (uint32_t a = 0x8000; a < 0x8000 + 700; ++a) expected[a] = SRecordText::PatternByte(a);
    for (uint32_t a = 0x9000; a < 0x9000 + 100; ++a) expected[a] = SRecordText::PatternByte(a);
    EXPECT_EQ(target->Programmed(), expected);
    EXPECT_EQ(target->SetupLow(), 0x8000u);
    EXPECT_EQ(target->SetupHigh(), 0x9000u + 99);
}
