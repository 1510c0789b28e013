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

BaseStationState Surveying() {
    BaseStationState state;
    state.surveying = true;
    state.survey.used = 1;
    state.survey.timeLeft = std::chrono::milliseconds(240'001);
    return state;
}

BaseStationState SurveyingWithSigmaAndOutputs() {
    BaseStationState state = Surveying();
    state.survey.used = 12;
    state.survey.sigmaM = 1.524;
    state.survey.timeLeft = std::chrono::seconds(250);
    // An output that does not run tells nothing.
    state.outputs = {{"Caster", true, "127.0.0.1:2101/ROOF", 0, 0, 2, ""},
                     {"TCP share", false, "", 0, 0, 0, ""},
                     {"NTRIP server", true, "Retrying", 0, 0, 0, ""}};
    return state;
}

// Past its time with nothing it counts: what it left out and what it waits for.
BaseStationState SurveyingWithoutA3dFix() {
    BaseStationState state = Surveying();
    state.survey.used = 0;
    state.survey.offered = 120;
    state.survey.not3d = 45;
    state.survey.withoutFix = 75;
    state.survey.timeLeft = std::chrono::seconds(0);
    return state;
}

BaseStationState Positioned() {
    BaseStationState state;
    state.position = BasePosition::FromGeodetic({46.9, 7.4, 600}, 1.5);
    state.outputs = {{"Caster", true, "127.0.0.1:2101/ROOF", 0, 0, 1, ""},
                     {"NTRIP server", false, "Stopped", 0, 0, 0, ""}};
    return state;
}

// Pushes: one refused and waiting to ask again, one that failed for good, one sending after it lost
// frames in an outage, one stopped.
BaseStationState PushingToTwoCasters() {
    BaseStationState state;
    state.position = BasePosition::FromGeodetic({46.9, 7.4, 600}, 1.5);
    BaseOutputStatus refused{"NTRIP server", true, "Retrying", 0, 0, 0, "wrong user or password"};
    refused.retryInS = 60;
    state.outputs = {refused,
                     {"NTRIP server 2", false, "Failed", 0, 0, 0, "certificate has expired"},
                     {"NTRIP server 3", true, "Sending", 100, 10, 0, ""},
                     {"NTRIP server 4", false, "Stopped", 0, 0, 0, ""}};
    // An outage longer than the backlog holds.
    state.outputs[2].bytesDropped = 5120;
    return state;
}

TEST(ServiceStatusTest, EachStateReadsAsOneLine) {
    using Link = ServiceState::Link;
    const struct {
        ServiceState state;
        const char* text;
    } cases[] = {
        {{Link::kConnecting, "/dev/ttyUSB0", 0, 0, {}, {}}, "connecting to /dev/ttyUSB0"},
        {{Link::kLost, "ntrip://ann:S3cret@h/M", 0, 0, {}, {}},
         "receiver lost, opening ntrip://ann:***@h/M again"},
        {{Link::kReceiving, "/dev/ttyUSB0", 10, 2, {}, {}}, "receiving, 10 Hz, 2 gpsd clients"},
        {{Link::kReceiving, "/dev/ttyUSB0", 1, 1, 1, {}}, "receiving, 1 Hz, 1 gpsd client, 1 TCP client"},
        {{Link::kReceiving, "/dev/ttyUSB0", 20, 0, 3, {}}, "receiving, 20 Hz, 0 gpsd clients, 3 TCP clients"},
        {{Link::kLost, "/dev/ttyUSB0", 0, 2, {}, {}}, "receiver lost, opening /dev/ttyUSB0 again"},
        {{Link::kStopping, "/dev/ttyUSB0", 10, 2, {}, {}}, "stopping"},
        {{Link::kReceiving, "/dev/ttyUSB0", 1, 0, {}, BaseStationState{}},
         "receiving, 1 Hz, 0 gpsd clients, no base position"},
        {{Link::kReceiving, "/dev/ttyUSB0", 1, 0, {}, Surveying()},
         "receiving, 1 Hz, 0 gpsd clients, surveying in (1 solution, 241 s left)"},
        {{Link::kReceiving, "/dev/ttyUSB0", 1, 0, {}, SurveyingWithSigmaAndOutputs()},
         "receiving, 1 Hz, 0 gpsd clients, surveying in (12 solutions, sigma 1.52 m, 250 s left), "
         "2 caster clients, NTRIP server retrying"},
        {{Link::kReceiving, "/dev/ttyUSB0", 1, 0, {}, SurveyingWithoutA3dFix()},
         "receiving, 1 Hz, 0 gpsd clients, surveying in (no 3D fix yet: 0 of 120 solutions counted, 45 2D "
         "fixes "
         "ignored, 75 without a fix, waiting for a 3D solution of the kinds picked)"},
        {{Link::kReceiving, "/dev/ttyUSB0", 1, 0, {}, Positioned()},
         "receiving, 1 Hz, 0 gpsd clients, base position set, 1 caster client"},
        {{Link::kLost, "/dev/ttyUSB0", 0, 0, {}, Positioned()}, "receiver lost, opening /dev/ttyUSB0 again"},
        {{Link::kReceiving, "/dev/ttyUSB0", 1, 0, {}, PushingToTwoCasters()},
         "receiving, 1 Hz, 0 gpsd clients, base position set, NTRIP server retrying in 60 s (wrong user or "
         "password), NTRIP server 2 failed (certificate has expired), NTRIP server 3 sending (5120 bytes "
         "dropped)"},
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
