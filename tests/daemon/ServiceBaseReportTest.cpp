// The base station's lines on the service's standard error: one at each change worth telling, none
// while nothing changed.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "basestation/BaseStationSession.h"
#include "daemon/ServiceBaseReport.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeRepeatingTimer.h"
#include "tests/support/TestReceiverModel.h"

namespace {

class StubOutput final : public BaseOutput {
  public:
    void Send(const std::vector<std::string>&) override {}
    BaseOutputStatus Status() const override { return status; }
    BaseOutputStatus status;
};

class ServiceBaseReportTest : public ::testing::Test {
  protected:
    ServiceBaseReportTest() {
        caster.status = {"Caster", true, "127.0.0.1:2101/ROOF", 0, 0, 0, ""};
        server.status = {"NTRIP server", false, "Stopped", 0, 0, 0, ""};
        session.AddOutput(&caster);
        session.AddOutput(&server);
    }
    // The lines told since the last call.
    std::vector<std::string> Told() { return std::exchange(lines, {}); }

    TestReceiverModel model;
    FakeClock clock;
    FakeRepeatingTimer timer;
    BaseStationSession session{model, timer, clock};
    StubOutput caster;
    StubOutput server;
    std::vector<std::string> lines;
    ServiceBaseReport report{session, [this](const std::string& line) { lines.push_back(line); }};
};

TEST_F(ServiceBaseReportTest, ASurveyItsMinutesAndThePositionAreToldOnceEach) {
    SurveyInSettings settings;
    settings.minimumDuration = std::chrono::minutes(2);
    session.StartSurveyIn(settings, 0.0);
    EXPECT_EQ(Told(), (std::vector<std::string>{"base: surveying in, 0 solutions, 2 min left",
                                                "base: Caster 127.0.0.1:2101/ROOF, 0 clients"}));
    // Each second's status says nothing new until a minute is over.
    clock.Advance(std::chrono::seconds(30));
    timer.Fire();
    EXPECT_EQ(Told(), std::vector<std::string>{});
    clock.Advance(std::chrono::seconds(31));
    timer.Fire();
    EXPECT_EQ(Told(), std::vector<std::string>{"base: surveying in, 0 solutions, 1 min left"});

    session.UsePosition(*BasePosition::FromGeodetic({46.947456, 7.440462, 603.25}, 1.5));
    EXPECT_EQ(Told(), std::vector<std::string>{
                          "base: position 46.94745600, 7.44046200, 603.250 m, antenna height 1.5000 m"});
    session.UsePosition(*BasePosition::FromGeodetic({46.947456, 7.440462, 603.25}, 1.5));
    timer.Fire();
    EXPECT_EQ(Told(), std::vector<std::string>{});
}

// Once its time is over, a survey that cannot end says what it waits for, and again every ten
// minutes while it waits, never falling silent.
TEST_F(ServiceBaseReportTest, ASurveyPastItsTimeSaysWhatItWaitsFor) {
    SurveyInSettings settings;
    settings.minimumDuration = std::chrono::minutes(1);
    session.StartSurveyIn(settings, 0.0);
    Told();
    clock.Advance(std::chrono::seconds(61));
    timer.Fire();
    EXPECT_EQ(Told(), std::vector<std::string>{
                          "base: surveying in, 0 solutions, waiting for a 3D solution of the kinds picked"});
    EXPECT_EQ(ServiceBaseReport::StatusText(session.State()),
              "surveying in (0 solutions, waiting for a 3D solution of the kinds picked), 0 caster clients");
    clock.Advance(std::chrono::minutes(5));
    timer.Fire();
    EXPECT_EQ(Told(), std::vector<std::string>{});
    clock.Advance(std::chrono::minutes(5));
    timer.Fire();
    EXPECT_EQ(Told(), std::vector<std::string>{
                          "base: surveying in, 0 solutions, waiting for a 3D solution of the kinds picked"});
}

TEST_F(ServiceBaseReportTest, AnOutputIsToldWhenItsClientsOrItsErrorChange) {
    timer.Fire();
    EXPECT_EQ(Told(), std::vector<std::string>{"base: Caster 127.0.0.1:2101/ROOF, 0 clients"});
    caster.status.clients = 2;
    caster.status.bytes = 4096;  // counts alone are no news
    server.status = {"NTRIP server", true, "Retrying", 0, 0, 0, "could not connect to the caster"};
    timer.Fire();
    EXPECT_EQ(Told(),
              (std::vector<std::string>{"base: Caster 127.0.0.1:2101/ROOF, 2 clients",
                                        "base: NTRIP server Retrying: could not connect to the caster"}));
    caster.status.bytes = 8192;
    timer.Fire();
    EXPECT_EQ(Told(), std::vector<std::string>{});
    // A refused login says when it is tried again.
    server.status = {"NTRIP server", true, "Retrying", 0, 0, 0, "wrong user or password"};
    server.status.retryInS = 60;
    timer.Fire();
    EXPECT_EQ(Told(), std::vector<std::string>{
                          "base: NTRIP server Retrying: wrong user or password; next try in 60 s"});
    // A stopped output with no error says nothing more.
    server.status = {"NTRIP server", false, "Stopped", 0, 0, 0, ""};
    timer.Fire();
    EXPECT_EQ(Told(), std::vector<std::string>{});
}

}  // namespace
