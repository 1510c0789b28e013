// What GET /api/v1/service shows of the program's switches, and of its last lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "webapi/WebServiceConfig.h"
#include "webapi/WebServiceLog.h"

namespace {

TEST(WebServiceConfigTest, EverySwitchOfOursShowsWithoutAnyPassword) {
    const std::vector<std::string> arguments = {
        "--port=/dev/ttyUSB0", "--log", "/var/log/t", "--exit-on-loss",
        "--ntrip", "ntrip://me:s3cret@caster.example:2101/ROOF",
        "--ntrip-server", "ntrips://u:hidden1@a.example/M1", "--ntrip-server=ntrip1://:hidden2@b.example/M2",
        "--web", "8080", "--no-such-switch", "x"};
    const WebConfigEntries entries = WebServiceConfigOf(arguments, CommandLineDialect::kService);
    const std::string json = WebConfigJson(entries);
    for (const char* secret : {"s3cret", "hidden1", "hidden2"})
        EXPECT_EQ(json.find(secret), std::string::npos) << json;
    EXPECT_EQ(entries, (WebConfigEntries{{"port", "/dev/ttyUSB0"},
                                         {"log", "/var/log/t"},
                                         {"exit-on-loss", "yes"},
                                         {"ntrip", "ntrip://me:***@caster.example:2101/ROOF"},
                                         {"ntrip-server", "ntrips://u:***@a.example/M1, ntrip1://:***@b.example/M2"},
                                         {"web", "8080"}}));
    // Tessaview's own leaves Qt's switches out.
    EXPECT_EQ(WebServiceConfigOf({"--port", "/dev/ttyACM0", "-platform", "offscreen", "--style", "fusion"},
                                 CommandLineDialect::kWindowed),
              (WebConfigEntries{{"port", "/dev/ttyACM0"}}));
}

TEST(WebServiceLogTest, TheLastLinesAreKeptWithoutPasswords) {
    WebServiceLog log;
    EXPECT_EQ(log.Add("NTRIP ROOF: cannot reach ntrip://me:s3cret@caster.example/ROOF"),
              "NTRIP ROOF: cannot reach ntrip://me:***@caster.example/ROOF");
    for (size_t i = 1; i <= WebServiceLog::kLines; ++i) log.Add("line " + std::to_string(i));
    const std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(lines.size(), WebServiceLog::kLines);
    EXPECT_EQ(lines.front(), "line 1");
    EXPECT_EQ(lines.back(), "line " + std::to_string(WebServiceLog::kLines));
}

}  // namespace
