#include <gtest/gtest.h>

#include <memory>

#include "flexio/CQZTFlexIOConfigurator.h"
#include "flexio/FlexIODeviceFactory.h"
#include "loaders/GeoidLoaderEngine.h"
#include "loaders/tables/BuiltInGeoidTable.h"
#include "platform/SteadyClock.h"
#include "tests/loaders/ConfiguratorLoaderHost.h"
#include "tests/sim/PtyReceiver.h"
#include "tests/sim/SimBulkStore.h"
#include "tests/support/RecordingWindow.h"

TEST(GeoidLoaderEndToEnd, BuiltInTableOverAPseudoTerminalIsStoredWhole) {
    ScopedQueueRouter router;
    PtyReceiver receiver("1");
    auto store = std::make_shared<SimBulkStore>();
    SimBulkStore::Install(receiver.Protocol(), store);
    CQZTFlexIOConfigurator configurator(router, CreateFlexIODevice);
    ASSERT_TRUE(configurator.Port().OpenSerialInput(receiver.SlavePath() + ",115200,N,ZEPH,0,0", true));

    const GeoidTableData table = BuiltInGeoidTable::Data();
    SteadyClock clock;
    ConfiguratorLoaderHost host(configurator.Link(), configurator.Port(), router, clock, 115200);
    GeoidLoaderEngine engine(table, BuiltInGeoidTable::kVersionText, false, host);
    engine.Start();
    ASSERT_TRUE(host.RunUntilEnded(
        [&](const std::string& name, const uint8_t* data, size_t size) { engine.OnPacket(name, data, size); },
        [&] { engine.OnTimer(); }, 60000))
        << ::testing::PrintToString(host.log_);

    EXPECT_EQ(host.outcomes_, std::vector<LoaderHost::Outcome>{LoaderHost::Outcome::kOk});
    std::vector<uint8_t> expected;
    for (int frame = 1; frame <= table.FrameCount(); ++frame) {
        const std::span<const uint8_t> part = table.Frame(frame);
        expected.insert(expected.end(), part.begin(), part.end());
    }
    EXPECT_EQ(store->Stored(), expected);
    EXPECT_EQ(store->Received(2), 519);
    EXPECT_EQ(store->Received(3), 1);  // Data_End accepted once: its check value matched
}
