// The service's pushes to casters from its switches and its configuration file: several targets,
// each with its NTRIP version and messages; and no message that repeats an address shows its
// password, whichever switch or key it was given to.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "daemon/ServiceConfigFile.h"
#include "service/TessaviewCommandLine.h"

namespace {

TessaviewCommandLine::Result Parse(const std::vector<std::string>& arguments) {
    return TessaviewCommandLine::Parse(arguments, std::nullopt, CommandLineDialect::kService, "env secret");
}

TEST(ServicePushTargetsTest, EachNtripServerIsATargetWithItsVersionAndMessages) {
    const TessaviewCommandLine::Result result = Parse(
        {"--port", "/dev/ttyUSB0", "--rtcm-msm", "4", "--ntrip-server",
         "ntrip://base:pw2@network.example/ROOF", "--ntrip-server=ntrip1://:pw1@friend.example:2102/OLD",
         "--ntrip-server", "ntrips://base@tls.example/FAST?msm=7&station=30&ephemerides=120&id=42"});
    ASSERT_TRUE(result.startup) << result.error;
    const std::vector<BasePushTarget>& targets = result.startup->base->ntripServers;
    ASSERT_EQ(targets.size(), 3u);
    struct Expected {
        const char* host;
        int port;
        int version;
        bool tls;
        const char* password;
    };
    const Expected expected[] = {{"network.example", 2101, 2, false, "pw2"},
                                 {"friend.example", 2102, 1, false, "pw1"},
                                 {"tls.example", 443, 2, true, "env secret"}};
    for (size_t i = 0; i < targets.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(targets[i].server.caster.host, expected[i].host);
        EXPECT_EQ(targets[i].server.caster.port, expected[i].port);
        EXPECT_EQ(targets[i].server.version, expected[i].version);
        EXPECT_EQ(targets[i].server.caster.tls, expected[i].tls);
        EXPECT_EQ(targets[i].server.caster.password, expected[i].password);
    }
    EXPECT_FALSE(targets[0].messages);
    ASSERT_TRUE(targets[2].messages);
    EXPECT_EQ(targets[2].messages->msm, MsmKind::kMsm7);
    EXPECT_EQ(targets[2].messages->stationInterval, std::chrono::seconds(30));
    EXPECT_EQ(targets[2].messages->ephemerisInterval, std::chrono::seconds(120));
    EXPECT_EQ(targets[2].messages->stationId, 42);
    EXPECT_EQ(targets[2].server.mountpoint, "FAST");

    // --ntrip-server-version for the addresses that do not say; ntrip1:// says.
    const TessaviewCommandLine::Result one =
        Parse({"--port", "p", "--ntrip-server-version", "1", "--ntrip-server", "ntrip://:pw@a.example/A",
               "--ntrip-server", "ntrip1://:pw@b.example/B"});
    ASSERT_TRUE(one.startup) << one.error;
    for (const BasePushTarget& target : one.startup->base->ntripServers) EXPECT_EQ(target.server.version, 1);
}

TEST(ServicePushTargetsTest, RefusesWhatCannotBeATarget) {
    const std::string url = "ntrip://base:pw@caster.example/ROOF";
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--ntrip-server", url, "--ntrip-server", url, "--ntrip-server", url, "--ntrip-server", url,
          "--ntrip-server", url},
         "at most 4 --ntrip-server"},
        {{"--ntrip-server-version", "1"}, "--ntrip-server-version needs --ntrip-server"},
        {{"--ntrip-server", url, "--ntrip-server-version", "3"}, "bad --ntrip-server-version '3' (1 or 2)"},
        {{"--ntrip-server", url + "?msm=5"}, "bad --ntrip-server address: msm is 4 or 7"},
        {{"--ntrip-server", url + "?station=0"},
         "bad --ntrip-server address: station is a number of seconds from 1 to 600"},
        {{"--ntrip-server", url + "?rate=1"},
         "bad --ntrip-server address: unknown message setting 'rate' (msm, station, ephemerides or id)"},
        {{"--ntrip-server", "http://base:pw@caster.example/ROOF"},
         "bad --ntrip-server address: the address must start with ntrip://, ntrips:// or ntrip1://"},
        {{"--ntrip-server"}, "option '--ntrip-server' needs a value"},
    };
    for (const auto& [switches, error] : cases) {
        std::vector<std::string> arguments = {"--port", "/dev/ttyUSB0"};
        arguments.insert(arguments.end(), switches.begin(), switches.end());
        const TessaviewCommandLine::Result result = Parse(arguments);
        EXPECT_FALSE(result.startup) << error;
        EXPECT_EQ(result.error, error);
    }
}

TEST(ServicePushTargetsTest, TheConfigurationFileTakesSeveralNtripServerLinesUnlessTheCommandLineGivesOne) {
    const std::string text =
        "port=/dev/ttyUSB0\n"
        "ntrip-server=ntrip://base:a@one.example/A\n"
        "ntrip-server=ntrip1://:b@two.example/B\n"
        "ntrip-server-version=2\n";
    const ServiceConfigFile::Result fromFile = ServiceConfigFile::MergeText({}, text, "base.conf");
    ASSERT_TRUE(fromFile.arguments) << fromFile.error;
    const TessaviewCommandLine::Result both = Parse(*fromFile.arguments);
    ASSERT_TRUE(both.startup) << both.error;
    ASSERT_EQ(both.startup->base->ntripServers.size(), 2u);
    EXPECT_EQ(both.startup->base->ntripServers[1].server.caster.host, "two.example");
    EXPECT_EQ(both.startup->base->ntripServers[1].server.version, 1);

    const ServiceConfigFile::Result overridden =
        ServiceConfigFile::MergeText({"--ntrip-server", "ntrip://base:c@three.example/C"}, text, "base.conf");
    ASSERT_TRUE(overridden.arguments) << overridden.error;
    const TessaviewCommandLine::Result one = Parse(*overridden.arguments);
    ASSERT_TRUE(one.startup) << one.error;
    ASSERT_EQ(one.startup->base->ntripServers.size(), 1u);
    EXPECT_EQ(one.startup->base->ntripServers[0].server.caster.host, "three.example");
}

// Every switch that takes a value, given an NTRIP address with a password.
TEST(ServicePushTargetsTest, NoSwitchRepeatsThePasswordOfAnAddressGivenToIt) {
    const std::string address = "ntrip://user:S3cret@127.0.0.1:2101/MOUNT";
    // Each switch taking a value, with what it needs beside it so the address itself is judged.
    const std::pair<const char*, std::vector<std::string>> switches[] = {
        {"port", {}},
        {"baud", {}},
        {"ntrip", {}},
        {"ntrip-version", {"--ntrip", address}},
        {"ntrip-gga", {"--ntrip", address}},
        {"serve-tcp", {}},
        {"gpsd", {}},
        {"base-position", {}},
        {"base-ecef", {}},
        {"survey-in", {}},
        {"rtcm-msm", {}},
        {"ntrip-server", {}},
        {"ntrip-server-version", {"--ntrip-server", address}},
        {"caster", {}},
        {"caster-tls", {"--caster", "2102/ROOF"}},
        {"tcp", {}},
        {"udp", {}},
        {"log", {}},
        {"roll", {"--log", "/var/log/tessaviewd"}},
    };
    for (const auto& [name, needs] : switches) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(TessaviewCommandLine::IsSwitch(name, CommandLineDialect::kService));
        std::vector<std::string> arguments = needs;
        if (std::string(name) != "port") arguments.insert(arguments.end(), {"--port", "/dev/ttyUSB0"});
        arguments.insert(arguments.end(), {"--" + std::string(name), address});
        const TessaviewCommandLine::Result result = Parse(arguments);
        EXPECT_EQ(result.error.find("S3cret"), std::string::npos) << result.error;
        if (result.error.find("ntrip://user:") != std::string::npos) {
            EXPECT_NE(result.error.find("ntrip://user:***@"), std::string::npos) << result.error;
        }
    }
    // The configuration file's lines come to the same parser; a file's own error too.
    for (const char* line : {"caster=", "serve-tcp=", "ntrip-server="}) {
        const ServiceConfigFile::Result merged =
            ServiceConfigFile::MergeText({"--port", "/dev/ttyUSB0"}, line + address + "x:\n", "base.conf");
        ASSERT_TRUE(merged.arguments) << merged.error;
        const TessaviewCommandLine::Result result = Parse(*merged.arguments);
        EXPECT_FALSE(result.startup) << line;
        EXPECT_EQ(result.error.find("S3cret"), std::string::npos) << result.error;
    }
    const ServiceConfigFile::Result unreadable = ServiceConfigFile::Merge({"--config", address});
    EXPECT_FALSE(unreadable.arguments);
    EXPECT_EQ(unreadable.error.find("S3cret"), std::string::npos) << unreadable.error;
}

}  // namespace
