// The status line systemd shows for the service, and the solution rate it counts.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "daemon/ServiceStatus.h"
#include "flexio/CQZTFlexIOPacket.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FrameWriter.h"
#include "tests/support/PvtPayload.h"
#include "tests/support/TestReceiverModel.h"

namespace {

TEST(ServiceStatusTest, EachStateReadsAsOneLine) {
    using Link = ServiceState::Link;
    const struct {
        ServiceState state;
        const char* text;
    } cases[] = {
        {{Link::kConnecting, "/dev/ttyUSB0", 0, 0, {}}, "connecting to /dev/ttyUSB0"},
        {{Link::kReceiving, "/dev/ttyUSB0", 10, 2, {}}, "receiving, 10 Hz, 2 gpsd clients"},
        {{Link::kReceiving, "/dev/ttyUSB0", 1, 1, 1}, "receiving, 1 Hz, 1 gpsd client, 1 TCP client"},
        {{Link::kReceiving, "/dev/ttyUSB0", 20, 0, 3}, "receiving, 20 Hz, 0 gpsd clients, 3 TCP clients"},
        {{Link::kLost, "/dev/ttyUSB0", 0, 2, {}}, "receiver lost, opening /dev/ttyUSB0 again"},
        {{Link::kStopping, "/dev/ttyUSB0", 10, 2, {}}, "stopping"},
    };
    for (const auto& c : cases) EXPECT_EQ(ServiceStatus::Text(c.state), c.text);
}

TEST(ServiceStatusTest, TheRateIsTheSolutionsASecondSinceItWasLastTaken) {
    TestReceiverModel model;
    FakeClock clock;
    ServiceStatus status(model, clock);
    // Ten epochs in two seconds, then none.
    for (int epoch = 0; epoch < 10; ++epoch) {
        const std::string frame = BuildFrame("[PVT1B]", {2300, uint32_t(3'600'000 + 200 * epoch), 0, 1},
                                             PvtFullPayload(SamplePvtFullValues()));
        model.Take("[PVT1B]", 0, PACKET_ZEPH, frame.data(), int(frame.size()));
        clock.Advance(std::chrono::milliseconds(200));
    }
    EXPECT_EQ(status.TakeSolutionRate(), 5);
    clock.Advance(std::chrono::seconds(1));
    EXPECT_EQ(status.TakeSolutionRate(), 0);
}

}  // namespace
