// The lines a client started from the command line prints on the shell.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "service/TessaviewNtripReport.h"
#include "tests/ntrip/NtripClientSessionFixture.h"
#include "tests/ntrip/Rtcm3TestFrames.h"

namespace {

using namespace std::chrono_literals;

class TessaviewNtripReportTest : public NtripClientSessionFixture {
  protected:
    std::vector<std::string> lines;
    TessaviewNtripReport report{session, [this](const std::string& line) { lines.push_back(line); }};
};

struct ReportCase {
    const char* name;
    int version;
    // What the caster does once connected; pass lets the client's time go by.
    std::function<void(ScriptedNtripTransport& caster,
                       const std::function<void(std::chrono::milliseconds)>& pass)>
        script;
    std::vector<std::string> lines;
};

TEST_F(TessaviewNtripReportTest, EachStateChangeAndFailureIsOneLineWithoutThePassword) {
    const ReportCase cases[] = {
        {"wrong password",
         2,
         [](auto& caster, auto&) { caster.Deliver("HTTP/1.1 401 Unauthorized\r\n\r\n"); },
         {"failed: wrong user or password"}},
        {"unknown mountpoint, NTRIP 1",
         1,
         [](auto& caster, auto&) {
             caster.Deliver("SOURCETABLE 200 OK\r\n\r\nSTR;OTHER\r\nENDSOURCETABLE\r\n");
         },
         {"failed: mountpoint not found: MOUNT"}},
        {"unknown mountpoint, NTRIP 2",
         2,
         [](auto& caster, auto&) { caster.Deliver("HTTP/1.1 404 Not Found\r\n\r\n"); },
         {"failed: mountpoint not found: MOUNT"}},
        {"a refusal that repeats the password",
         2,
         [](auto& caster, auto&) { caster.Deliver("HTTP/1.1 403 no rover:s3cretPW here\r\n\r\n"); },
         {"failed: the caster answered 403 no rover:*** here"}},
        {"a certificate that does not verify",
         2,
         [](auto& caster, auto&) {
             caster.Drop(NtripTransportFailure::Kind::kCertificate, "certificate has expired");
         },
         {"failed: certificate has expired"}},
        {"data, then a drop and a retry",
         1,
         [](auto& caster, auto& pass) {
             caster.Deliver("ICY 200 OK\r\n");
             for (int i = 0; i < 20; ++i) {
                 caster.Deliver(Rtcm3MessageFrame(1077, 40));
                 pass(250ms);
             }
             caster.Drop();
             pass(1s);
         },
         {"receiving", "retrying in 1 s: the caster closed the connection", "connecting"}},
    };
    for (const ReportCase& c : cases) {
        lines.clear();
        ASSERT_TRUE(session.Start(Settings(c.version))) << c.name;
        caster.Connect();
        c.script(caster, [this](std::chrono::milliseconds span) { Pass(span); });
        std::vector<std::string> expected = {"NTRIP MOUNT: connecting"};
        for (const std::string& line : c.lines) expected.push_back("NTRIP MOUNT: " + line);
        EXPECT_EQ(lines, expected) << c.name;
        for (const std::string& line : lines) EXPECT_EQ(line.find("s3cretPW"), std::string::npos) << line;
        session.Stop();
        EXPECT_EQ(lines.back(), "NTRIP MOUNT: stopped") << c.name;
    }
}

TEST_F(TessaviewNtripReportTest, WaitingForThePositionAndTheReceiversDisconnectAreTold) {
    NtripClientSettings settings = Settings(2);
    settings.sendGga = true;
    ASSERT_TRUE(session.Start(settings));
    Pass(2s);
    rover.fix = NtripRoverFix{};
    Pass(250ms);
    session.OnReceiverDisconnected();
    EXPECT_EQ(lines, (std::vector<std::string>{"NTRIP MOUNT: waiting for position", "NTRIP MOUNT: connecting",
                                               "NTRIP MOUNT: stopped: the receiver was disconnected"}));
}

}  // namespace
