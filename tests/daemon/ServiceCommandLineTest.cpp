// The service's reading of the shared switches: its own beside Tessaview's, and none of Qt's.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "daemon/ServiceConfigFile.h"
#include "service/TessaviewCommandLine.h"

namespace {

TessaviewStartup ParsedOrFail(const std::vector<std::string>& arguments) {
    const TessaviewCommandLine::Result result =
        TessaviewCommandLine::Parse(arguments, std::nullopt, CommandLineDialect::kService);
    EXPECT_TRUE(result.startup) << result.error;
    return result.startup.value_or(TessaviewStartup{});
}

TEST(ServiceCommandLineTest, TheServicesSwitchesFillTheirPartOfTheStartup) {
    const TessaviewStartup startup =
        ParsedOrFail({"--port", "/dev/ttyUSB0", "--baud", "115200", "--log", "/var/log/tessaviewd", "--roll",
                      "daily", "--exit-on-loss", "--gpsd", "2947", "--serve-tcp", "0.0.0.0:4361"});
    EXPECT_EQ(startup.port, "/dev/ttyUSB0");
    EXPECT_EQ(startup.baud, 115200);
    EXPECT_EQ(startup.logDirectory, "/var/log/tessaviewd");
    EXPECT_EQ(startup.roll, LogRolloverMode::kGpsMidnight);
    EXPECT_TRUE(startup.exitOnLoss);
    EXPECT_FALSE(startup.logRequired) << "running on without a log unless asked";
    ASSERT_TRUE(startup.gpsd);
    EXPECT_EQ(startup.gpsd->port, 2947);
    ASSERT_TRUE(startup.share);
    EXPECT_EQ(startup.share->address, "0.0.0.0");
    EXPECT_FALSE(startup.network);
    EXPECT_EQ(ParsedOrFail({"--port", "p", "--log", "/l", "--roll", "hourly"}).roll,
              LogRolloverMode::kGpsHour);
    EXPECT_EQ(ParsedOrFail({"--port", "p", "--log", "/l", "--roll", "none"}).roll, LogRolloverMode::kNone);
}

TEST(ServiceCommandLineTest, ANetworkReceiverTakesThePortsPlaceForTheOtherSwitches) {
    const struct {
        std::vector<std::string> arguments;
        NetworkChoice network;
    } cases[] = {
        {{"--tcp", "192.168.1.20:4361", "--gpsd", "2947"}, {"192.168.1.20", "4361", false}},
        {{"--udp=receiver.local:5017", "--ntrip", "ntrip://h/M"}, {"receiver.local", "5017", true}},
        {{"--tcp", "[fd00::7]:4361"}, {"fd00::7", "4361", false}},
    };
    for (const auto& c : cases) {
        const TessaviewStartup startup = ParsedOrFail(c.arguments);
        ASSERT_TRUE(startup.network) << c.arguments[0];
        EXPECT_EQ(startup.network->host, c.network.host);
        EXPECT_EQ(startup.network->portText, c.network.portText);
        EXPECT_EQ(startup.network->udp, c.network.udp);
        EXPECT_TRUE(startup.port.empty());
    }
}

TEST(ServiceCommandLineTest, TheBaseStationsSwitchesAreTheServicesToo) {
    const TessaviewCommandLine::Result result = TessaviewCommandLine::Parse(
        {"--tcp", "192.168.1.20:4361", "--survey-in", "10,0.5", "--rtcm-msm", "4", "--ntrip-server",
         "ntrip://base@caster.example/ROOF", "--caster", "0.0.0.0:2102/ROOF"},
        "client secret", CommandLineDialect::kService, "server secret");
    ASSERT_TRUE(result.startup) << result.error;
    ASSERT_TRUE(result.startup->base);
    const BaseStationStartup& base = *result.startup->base;
    ASSERT_TRUE(base.surveyIn);
    EXPECT_EQ(base.surveyIn->minimumDuration, std::chrono::minutes(10));
    EXPECT_DOUBLE_EQ(base.surveyIn->maximumSigmaM, 0.5);
    EXPECT_EQ(base.msm, MsmKind::kMsm4);
    ASSERT_EQ(base.ntripServers.size(), 1u);
    EXPECT_EQ(base.ntripServers[0].server.caster.password, "server secret");
    EXPECT_EQ(base.ntripServers[0].server.mountpoint, "ROOF");
    ASSERT_TRUE(base.caster);
    EXPECT_EQ(base.caster->address, "0.0.0.0");
    EXPECT_EQ(base.caster->port, 2102);
    EXPECT_EQ(base.casterMount, "ROOF");
    for (const char* key :
         {"base-position", "base-ecef", "survey-in", "rtcm-msm", "ntrip-server", "caster", "caster-tls", "caster-users"})
        EXPECT_TRUE(TessaviewCommandLine::IsSwitch(key, CommandLineDialect::kService)) << key;
}

TEST(ServiceCommandLineTest, TheServiceTakesAnEcefPositionAndTheCastersTlsFiles) {
    const TessaviewCommandLine::Result result = TessaviewCommandLine::Parse(
        {"--port", "/dev/ttyUSB0", "--base-ecef", "3784038.158,899929.118,5038025.748,1.5", "--caster",
         "127.0.0.1:2101/ROOF", "--caster-tls", "/etc/tessaviewd/caster.pem,/etc/tessaviewd/caster.key",
         "--caster-users", "/etc/tessaviewd/caster-users"},
        std::nullopt, CommandLineDialect::kService);
    ASSERT_TRUE(result.startup) << result.error;
    ASSERT_TRUE(result.startup->base);
    const BaseStationStartup& base = *result.startup->base;
    ASSERT_TRUE(base.position);
    EXPECT_DOUBLE_EQ(base.position->mark.x, 3784038.158);
    EXPECT_DOUBLE_EQ(base.position->mark.z, 5038025.748);
    EXPECT_DOUBLE_EQ(base.position->antennaHeightM, 1.5);
    ASSERT_TRUE(base.caster);
    EXPECT_EQ(base.caster->tlsCertificateFile, "/etc/tessaviewd/caster.pem");
    EXPECT_EQ(base.caster->tlsKeyFile, "/etc/tessaviewd/caster.key");
    EXPECT_EQ(base.caster->usersFile, "/etc/tessaviewd/caster-users");
    // The service's folder is not the user's: a relative file would be looked for in the wrong place.
    const TessaviewCommandLine::Result relative = TessaviewCommandLine::Parse(
        {"--port", "/dev/ttyUSB0", "--caster", "2101/ROOF", "--caster-users", "users"}, std::nullopt,
        CommandLineDialect::kService);
    EXPECT_FALSE(relative.startup);
    EXPECT_EQ(relative.error, "the --caster-users file must be an absolute path");
}

TEST(ServiceCommandLineTest, ALogRequiredComesFromTheSwitchOrTheConfigurationAndNeedsALog) {
    EXPECT_TRUE(ParsedOrFail({"--port", "p", "--log", "/l", "--log-required"}).logRequired);
    const ServiceConfigFile::Result merged =
        ServiceConfigFile::MergeText({"--port", "p"}, "log=/l\nlog-required=yes\n", "roof.conf");
    ASSERT_TRUE(merged.arguments) << merged.error;
    EXPECT_TRUE(ParsedOrFail(*merged.arguments).logRequired);
    const struct {
        std::vector<std::string> arguments;
        std::string error;
    } refused[] = {
        {{"--port", "p", "--log-required"}, "--log-required needs --log"},
        {{"--port", "p", "--log", "/l", "--log-required=yes"}, "option '--log-required' takes no value"},
    };
    for (const auto& c : refused) {
        const TessaviewCommandLine::Result result =
            TessaviewCommandLine::Parse(c.arguments, std::nullopt, CommandLineDialect::kService);
        EXPECT_FALSE(result.startup) << c.error;
        EXPECT_EQ(result.error, c.error);
    }
}

TEST(ServiceCommandLineTest, RinexBesideTheLogSetsItsFolderStyleAndTheLogsRollOver) {
    const struct {
        std::vector<std::string> switches;  // after --port p --log /l
        LiveRinexOptions options;
        LogRolloverMode roll;
    } cases[] = {
        {{"--rinex", "/r"}, {"/r", false, false}, LogRolloverMode::kGpsHour},
        {{"--rinex", "/r", "--rinex-period", "daily"}, {"/r", false, false}, LogRolloverMode::kGpsMidnight},
        {{"--rinex", "/r", "--rinex-crx", "--rinex-gzip"}, {"/r", true, true}, LogRolloverMode::kGpsHour},
        {{"--rinex=/r", "--rinex-gzip"}, {"/r", false, true}, LogRolloverMode::kGpsHour},
        // The log's roll-over, given, stays; a period that says the same is welcome.
        {{"--roll", "daily", "--rinex", "/r"}, {"/r", false, false}, LogRolloverMode::kGpsMidnight},
        {{"--roll", "none", "--rinex", "/r"}, {"/r", false, false}, LogRolloverMode::kNone},
        {{"--roll", "hourly", "--rinex", "/r", "--rinex-period", "hourly"},
         {"/r", false, false},
         LogRolloverMode::kGpsHour},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments{"--port", "p", "--log", "/l"};
        arguments.insert(arguments.end(), c.switches.begin(), c.switches.end());
        const TessaviewStartup startup = ParsedOrFail(arguments);
        ASSERT_TRUE(startup.rinex) << c.switches[0];
        EXPECT_EQ(*startup.rinex, c.options) << c.switches.size();
        EXPECT_EQ(startup.roll, c.roll) << c.switches.size();
    }
    // Without --rinex the log keeps its own roll-over and no RINEX is written.
    const TessaviewStartup plain = ParsedOrFail({"--port", "p", "--log", "/l"});
    EXPECT_FALSE(plain.rinex);
    EXPECT_EQ(plain.roll, LogRolloverMode::kNone);

    const ServiceConfigFile::Result merged = ServiceConfigFile::MergeText(
        {"--port", "p"}, "log=/l\nrinex=/r\nrinex-period=daily\nrinex-crx=yes\nrinex-gzip=no\n", "roof.conf");
    ASSERT_TRUE(merged.arguments) << merged.error;
    const TessaviewStartup configured = ParsedOrFail(*merged.arguments);
    ASSERT_TRUE(configured.rinex);
    EXPECT_EQ(*configured.rinex, (LiveRinexOptions{"/r", true, false}));
    EXPECT_EQ(configured.roll, LogRolloverMode::kGpsMidnight);
}

TEST(ServiceCommandLineTest, RinexSwitchesThatCannotWorkAreRefused) {
    const struct {
        std::vector<std::string> arguments;
        std::string error;
    } refused[] = {
        {{"--port", "p", "--rinex", "/r"}, "--rinex needs --log: the RINEX is made from the log's files"},
        {{"--port", "p", "--log", "/l", "--rinex", "r"}, "the --rinex folder must be an absolute path"},
        {{"--port", "p", "--log", "/l", "--rinex-crx"}, "--rinex-crx needs --rinex"},
        {{"--port", "p", "--log", "/l", "--rinex-gzip"}, "--rinex-gzip needs --rinex"},
        {{"--port", "p", "--log", "/l", "--rinex-period", "daily"}, "--rinex-period needs --rinex"},
        {{"--port", "p", "--log", "/l", "--rinex", "/r", "--rinex-period", "weekly"},
         "bad RINEX period 'weekly' (hourly or daily)"},
        {{"--port", "p", "--log", "/l", "--rinex", "/r", "--rinex-period", "none"},
         "bad RINEX period 'none' (hourly or daily)"},
        {{"--port", "p", "--log", "/l", "--roll", "hourly", "--rinex", "/r", "--rinex-period", "daily"},
         "--rinex-period daily does not match --roll hourly: the RINEX files follow the log's"},
        {{"--port", "p", "--log", "/l", "--rinex", "/r", "--rinex-crx=yes"},
         "option '--rinex-crx' takes no value"},
    };
    for (const auto& c : refused) {
        const TessaviewCommandLine::Result result =
            TessaviewCommandLine::Parse(c.arguments, std::nullopt, CommandLineDialect::kService);
        EXPECT_FALSE(result.startup) << c.error;
        EXPECT_EQ(result.error, c.error);
    }
}

TEST(ServiceCommandLineTest, TessaviewTakesNoneOfTheServicesOwnSwitches) {
    for (const char* option : {"--log", "--roll", "--tcp", "--udp", "--exit-on-loss", "--log-required",
                               "--rinex", "--rinex-period", "--rinex-crx", "--rinex-gzip"}) {
        const TessaviewCommandLine::Result result =
            TessaviewCommandLine::Parse({"--port", "/dev/ttyUSB0", option, "x"}, std::nullopt);
        EXPECT_FALSE(result.startup) << option;
        EXPECT_EQ(result.error, "unknown option '" + std::string(option) + "'");
        EXPECT_FALSE(
            TessaviewCommandLine::IsSwitch(std::string(option).substr(2), CommandLineDialect::kWindowed));
        EXPECT_TRUE(
            TessaviewCommandLine::IsSwitch(std::string(option).substr(2), CommandLineDialect::kService));
    }
}

}  // namespace

TEST(ServiceCommandLineTest, TheWebPageListensWhereAskedWithItsOwnOrTheCastersUsersAndTls) {
    const struct {
        std::vector<std::string> switches;  // after --port p
        std::string address;
        int port;
        std::string users, certificate, key;
    } cases[] = {
        {{"--web", "8080"}, "127.0.0.1", 8080, "", "", ""},
        {{"--web", "0.0.0.0:8443", "--web-users", "/etc/t/users", "--web-cert", "/etc/t/c.pem", "--web-key",
          "/etc/t/k.pem"},
         "0.0.0.0", 8443, "/etc/t/users", "/etc/t/c.pem", "/etc/t/k.pem"},
        {{"--web=[::1]:8080"}, "::1", 8080, "", "", ""},
        // The caster's users and TLS serve the page too, unless it has its own.
        {{"--caster", "2101/ROOF", "--caster-users", "/etc/t/casters", "--caster-tls", "/c.pem,/k.pem", "--web",
          "8443"},
         "127.0.0.1", 8443, "/etc/t/casters", "/c.pem", "/k.pem"},
        {{"--caster", "2101/ROOF", "--caster-users", "/etc/t/casters", "--caster-tls", "/c.pem,/k.pem", "--web",
          "8443", "--web-users", "/etc/t/web", "--web-cert", "/w.pem", "--web-key", "/wk.pem"},
         "127.0.0.1", 8443, "/etc/t/web", "/w.pem", "/wk.pem"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments{"--port", "p"};
        arguments.insert(arguments.end(), c.switches.begin(), c.switches.end());
        const TessaviewStartup startup = ParsedOrFail(arguments);
        ASSERT_TRUE(startup.web) << c.switches[0];
        EXPECT_EQ(startup.web->server.address, c.address) << c.switches[0];
        EXPECT_EQ(startup.web->server.port, c.port) << c.switches[0];
        EXPECT_EQ(startup.web->usersFile, c.users) << c.switches[0];
        EXPECT_EQ(startup.web->server.certificateFile, c.certificate) << c.switches[0];
        EXPECT_EQ(startup.web->server.keyFile, c.key) << c.switches[0];
    }
    EXPECT_FALSE(ParsedOrFail({"--port", "p", "--gpsd", "2947"}).web) << "no page unless asked";

    const ServiceConfigFile::Result merged =
        ServiceConfigFile::MergeText({"--port", "p"}, "web=8080\nweb-users=/etc/t/users\n", "roof.conf");
    ASSERT_TRUE(merged.arguments) << merged.error;
    const TessaviewStartup configured = ParsedOrFail(*merged.arguments);
    ASSERT_TRUE(configured.web);
    EXPECT_EQ(configured.web->server.port, 8080);
    EXPECT_EQ(configured.web->usersFile, "/etc/t/users");
}

TEST(ServiceCommandLineTest, WebSwitchesThatCannotWorkAreRefused) {
    const struct {
        std::vector<std::string> arguments;
        std::string error;
    } refused[] = {
        {{"--web", "8080"}, "no receiver: give --port, --tcp or --udp"},
        {{"--port", "p", "--web-users", "/u"}, "--web-users needs --web"},
        {{"--port", "p", "--web-cert", "/c"}, "--web-cert needs --web"},
        {{"--port", "p", "--web", "8080", "--web-cert", "/c"},
         "--web-cert needs --web-key: the PEM certificate and its private key go together"},
        {{"--port", "p", "--web", "8080", "--web-key", "/k"},
         "--web-key needs --web-cert: the PEM certificate and its private key go together"},
        {{"--port", "p", "--web", "8080", "--web-users", "users"}, "the --web-users file must be an absolute path"},
        {{"--port", "p", "--web", "8080", "--web-cert", "c.pem", "--web-key", "/k"},
         "the --web-cert file must be an absolute path"},
        {{"--port", "p", "--web", "http"}, "bad --web address: "},
        {{"--port", "p", "--web", "8080", "--web", "8081"}, "option '--web' given twice"},
    };
    for (const auto& c : refused) {
        const TessaviewCommandLine::Result result =
            TessaviewCommandLine::Parse(c.arguments, std::nullopt, CommandLineDialect::kService);
        EXPECT_FALSE(result.startup) << c.error;
        EXPECT_EQ(result.error.substr(0, c.error.size()), c.error);
    }
}
