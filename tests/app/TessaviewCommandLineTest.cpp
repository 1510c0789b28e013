#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "service/TessaviewCommandLine.h"
#include "tests/app/TessaviewBadArguments.h"

namespace {

using namespace std::string_literals;

TessaviewCommandLine::Result Parse(const std::vector<std::string>& arguments,
                                   const std::optional<std::string>& password = std::nullopt) {
    return TessaviewCommandLine::Parse(arguments, password);
}

TEST(TessaviewCommandLineTest, NoSwitchesStartsWithoutConnecting) {
    const auto result = Parse({});
    ASSERT_TRUE(result.startup) << result.error;
    EXPECT_EQ(result.startup->port, "");
    EXPECT_FALSE(result.startup->ntrip);
    EXPECT_FALSE(result.startup->share);
    EXPECT_FALSE(result.startup->gpsd);
}

struct GpsdAddressCase {
    const char* name;
    std::string given;
    std::string address;
    int port;
};

class TessaviewCommandLineGpsdTest : public ::testing::TestWithParam<GpsdAddressCase> {};

TEST_P(TessaviewCommandLineGpsdTest, TheGpsdAddressIsReadAsTheSharesIs) {
    const auto result = Parse({"--port", "/dev/ttyUSB0", "--gpsd", GetParam().given});
    ASSERT_TRUE(result.startup) << result.error;
    ASSERT_TRUE(result.startup->gpsd);
    EXPECT_EQ(result.startup->gpsd->address, GetParam().address);
    EXPECT_EQ(result.startup->gpsd->port, GetParam().port);
    EXPECT_FALSE(result.startup->share);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, TessaviewCommandLineGpsdTest,
    ::testing::Values(GpsdAddressCase{"PortOnlyStaysOnThisMachine", "2947", "127.0.0.1", 2947},
                      GpsdAddressCase{"EveryIpv4Interface", "0.0.0.0:2948", "0.0.0.0", 2948},
                      GpsdAddressCase{"LoopbackIpv6", "[::1]:2947", "::1", 2947},
                      GpsdAddressCase{"EveryIpv6Interface", "[::]:40000", "::", 40000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TessaviewCommandLineTest, EverySwitchIsTakenWithItsValue) {
    const auto result = Parse({"--port", "/dev/ttyUSB0", "--baud=115200", "--ntrip",
                               "ntrips://ann:pw@caster.example:2102/MOUNT", "--ntrip-version", "1",
                               "--ntrip-gga", "5", "--serve-tcp", "0.0.0.0:5000"});
    ASSERT_TRUE(result.startup) << result.error;
    const TessaviewStartup& startup = *result.startup;
    EXPECT_EQ(startup.port, "/dev/ttyUSB0");
    EXPECT_EQ(startup.baud, 115200);
    ASSERT_TRUE(startup.ntrip);
    EXPECT_EQ(startup.ntrip->caster.host, "caster.example");
    EXPECT_EQ(startup.ntrip->caster.port, 2102);
    EXPECT_TRUE(startup.ntrip->caster.tls);
    EXPECT_EQ(startup.ntrip->caster.user, "ann");
    EXPECT_EQ(startup.ntrip->caster.password, "pw");
    EXPECT_EQ(startup.ntrip->mountpoint, "MOUNT");
    EXPECT_EQ(startup.ntrip->version, 1);
    EXPECT_TRUE(startup.ntrip->sendGga);
    EXPECT_EQ(startup.ntrip->ggaIntervalS, 5);
    ASSERT_TRUE(startup.share);
    EXPECT_EQ(startup.share->address, "0.0.0.0");
    EXPECT_EQ(startup.share->port, 5000);
}

TEST(TessaviewCommandLineTest, TheBaseStationsSwitchesAreTakenWithTheirValues) {
    const auto result = TessaviewCommandLine::Parse(
        {"--port", "/dev/ttyUSB0", "--base-position", "47.5,-8.25,512.75,1.5", "--rtcm-msm=4",
         "--ntrip-server", "ntrips://base@caster.example/ZURICH", "--caster", "0.0.0.0:2102/OWN_1"},
        "client secret", CommandLineDialect::kWindowed, "server secret");
    ASSERT_TRUE(result.startup) << result.error;
    ASSERT_TRUE(result.startup->base);
    const BaseStationStartup& base = *result.startup->base;
    ASSERT_TRUE(base.position);
    EXPECT_NEAR(base.position->Geodetic().latitudeDeg, 47.5, 1e-9);
    EXPECT_NEAR(base.position->Geodetic().longitudeDeg, -8.25, 1e-9);
    EXPECT_NEAR(base.position->Geodetic().heightM, 512.75, 1e-6);
    EXPECT_DOUBLE_EQ(base.position->antennaHeightM, 1.5);
    EXPECT_FALSE(base.surveyIn);
    EXPECT_EQ(base.msm, MsmKind::kMsm4);
    ASSERT_EQ(base.ntripServers.size(), 1u);
    const NtripServerSettings& server = base.ntripServers[0].server;
    EXPECT_EQ(server.caster.host, "caster.example");
    EXPECT_TRUE(server.caster.tls);
    EXPECT_EQ(server.caster.user, "base");
    EXPECT_EQ(server.caster.password, "server secret");
    EXPECT_EQ(server.mountpoint, "ZURICH");
    ASSERT_TRUE(base.caster);
    EXPECT_EQ(base.caster->address, "0.0.0.0");
    EXPECT_EQ(base.caster->port, 2102);
    EXPECT_EQ(base.casterMount, "OWN_1");
    EXPECT_EQ(base.caster->tlsCertificateFile, "");
}

TEST(TessaviewCommandLineTest, TheCasterTakesItsTlsCertificateAndKeyAndItsUsersFile) {
    const auto result = Parse({"--port", "/dev/ttyUSB0", "--caster", "0.0.0.0:2101/BASE", "--caster-tls",
                               "/etc/tessaview/caster.pem,/etc/tessaview/caster.key", "--caster-users=users.htpasswd"});
    ASSERT_TRUE(result.startup) << result.error;
    ASSERT_TRUE(result.startup->base && result.startup->base->caster);
    EXPECT_EQ(result.startup->base->caster->tlsCertificateFile, "/etc/tessaview/caster.pem");
    EXPECT_EQ(result.startup->base->caster->tlsKeyFile, "/etc/tessaview/caster.key");
    EXPECT_EQ(result.startup->base->caster->usersFile, "users.htpasswd");
}

// The Earth-centred point of a geodetic one sets the same base position.
TEST(TessaviewCommandLineTest, BaseEcefSetsThePositionOfTheSamePointTypedGeodetic) {
    const EcefPoint point = Wgs84::ToEcef({47.5, -8.25, 512.75});
    char ecef[80];
    std::snprintf(ecef, sizeof ecef, "%.4f,%.4f,%.4f,1.5", point.x, point.y, point.z);
    const auto byEcef = Parse({"--port", "/dev/ttyUSB0", "--base-ecef", ecef});
    const auto byGeodetic = Parse({"--port", "/dev/ttyUSB0", "--base-position", "47.5,-8.25,512.75,1.5"});
    ASSERT_TRUE(byEcef.startup) << byEcef.error;
    ASSERT_TRUE(byEcef.startup->base && byEcef.startup->base->position) << ecef;
    const BasePosition& position = *byEcef.startup->base->position;
    EXPECT_LT(Wgs84::DistanceM(position.mark, byGeodetic.startup->base->position->mark), 1e-3);
    EXPECT_DOUBLE_EQ(position.antennaHeightM, 1.5);
    EXPECT_FALSE(byEcef.startup->base->surveyIn);
}

TEST(TessaviewCommandLineTest, ASurveyInTakesItsMinutesSigmaAndAntennaHeightOnTheLoopbackCaster) {
    for (const auto& [given, minutes, sigma, antenna] :
         {std::tuple{"10", 10, SurveyInSettings().maximumSigmaM, 0.0}, std::tuple{"90,0.25", 90, 0.25, 0.0},
          std::tuple{"30,0.5,1.25", 30, 0.5, 1.25}}) {
        const auto result = Parse({"--port", "/dev/ttyUSB0", "--survey-in", given, "--caster", "2101/BASE"});
        ASSERT_TRUE(result.startup) << result.error;
        ASSERT_TRUE(result.startup->base && result.startup->base->surveyIn) << given;
        EXPECT_EQ(result.startup->base->surveyIn->minimumDuration, std::chrono::minutes(minutes));
        EXPECT_DOUBLE_EQ(result.startup->base->surveyIn->maximumSigmaM, sigma);
        EXPECT_DOUBLE_EQ(result.startup->base->surveyAntennaHeightM, antenna) << given;
        EXPECT_FALSE(result.startup->base->position);
        EXPECT_FALSE(result.startup->base->msm);
        EXPECT_EQ(result.startup->base->caster->address, "127.0.0.1");
    }
    EXPECT_FALSE(Parse({"--port", "/dev/ttyUSB0"}).startup->base);
    for (const char* bad : {"30,0.5,7", "30,0.5,-0.1", "30,0.5,1,2"})
        EXPECT_FALSE(Parse({"--port", "/dev/ttyUSB0", "--survey-in", bad}).startup) << bad;
}

TEST(TessaviewCommandLineTest, DefaultsAreTheDialogsBaudAndNtripTwo) {
    const auto result = Parse({"--port=/dev/pts/4", "--ntrip", "ntrip://caster.example/M"});
    ASSERT_TRUE(result.startup) << result.error;
    EXPECT_EQ(result.startup->baud, 57600);
    EXPECT_EQ(result.startup->ntrip->version, 2);
    EXPECT_EQ(result.startup->ntrip->caster.port, 2101);
}

TEST(TessaviewCommandLineTest, TheHelpGivesEachSchemesDefaultPortAsTheParserTakesIt) {
    for (const auto& [scheme, port] : {std::pair{"ntrip", 2101}, std::pair{"ntrips", 443}}) {
        const auto result =
            Parse({"--port=/dev/pts/4", "--ntrip", std::string(scheme) + "://caster.example/M"});
        ASSERT_TRUE(result.startup) << result.error;
        EXPECT_EQ(result.startup->ntrip->caster.port, port) << scheme;
    }
    EXPECT_NE(std::string(TessaviewCommandLine::HelpText(CommandLineDialect::kWindowed))
                  .find("PORT defaults to 2101 (443 for ntrips://)"),
              std::string::npos)
        << TessaviewCommandLine::HelpText(CommandLineDialect::kWindowed);
}

TEST(TessaviewCommandLineTest, TheReceiversPositionGoesAsGgaByDefaultWithoutHoldingTheConnectBack) {
    const auto byDefault = Parse({"--port=/dev/pts/4", "--ntrip", "ntrip://caster.example/M"});
    ASSERT_TRUE(byDefault.startup) << byDefault.error;
    EXPECT_TRUE(byDefault.startup->ntrip->sendGga);
    EXPECT_EQ(byDefault.startup->ntrip->ggaIntervalS, 10);
    EXPECT_FALSE(byDefault.startup->ntrip->waitForPosition);
    EXPECT_TRUE(byDefault.startup->ggaAsTheSourcetableSays);
    const auto given =
        Parse({"--port=/dev/pts/4", "--ntrip", "ntrip://caster.example/M", "--ntrip-gga", "30"});
    ASSERT_TRUE(given.startup) << given.error;
    EXPECT_TRUE(given.startup->ntrip->sendGga);
    EXPECT_EQ(given.startup->ntrip->ggaIntervalS, 30);
    EXPECT_FALSE(given.startup->ggaAsTheSourcetableSays);
    const auto off = Parse({"--port=/dev/pts/4", "--ntrip", "ntrip://caster.example/M", "--ntrip-gga=off"});
    ASSERT_TRUE(off.startup) << off.error;
    EXPECT_FALSE(off.startup->ntrip->sendGga);
}

struct PasswordCase {
    const char* name;
    const char* url;
    std::optional<std::string> variable;
    const char* password;
};

class TessaviewCommandLinePasswordTest : public ::testing::TestWithParam<PasswordCase> {};

TEST_P(TessaviewCommandLinePasswordTest, TheVariableFillsAPasswordTheUrlLacks) {
    const auto result = Parse({"--port", "/dev/pts/4", "--ntrip", GetParam().url}, GetParam().variable);
    ASSERT_TRUE(result.startup) << result.error;
    EXPECT_EQ(result.startup->ntrip->caster.password, GetParam().password);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TessaviewCommandLinePasswordTest,
    ::testing::Values(PasswordCase{"VariableOnly", "ntrip://ann@h/M", std::string("fromenv"), "fromenv"},
                      PasswordCase{"UrlWins", "ntrip://ann:inurl@h/M", std::string("fromenv"), "inurl"},
                      PasswordCase{"Neither", "ntrip://ann@h/M", std::nullopt, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TessaviewCommandLineTest, QtSwitchesAreLeftForQt) {
    const auto result = Parse({"-platform", "offscreen", "--port", "/dev/pts/4", "-style=fusion", "-reverse",
                               "--platform", "minimal", "-qwindowgeometry", "640x480"});
    ASSERT_TRUE(result.startup) << result.error;
    EXPECT_EQ(result.startup->port, "/dev/pts/4");
}

class TessaviewCommandLineBadTest : public ::testing::TestWithParam<BadArgumentCase> {};

TEST_P(TessaviewCommandLineBadTest, ABadArgumentIsRefusedWithItsReason) {
    const auto result = Parse(GetParam().arguments, std::string("envpassword"));
    EXPECT_FALSE(result.startup);
    EXPECT_EQ(result.error, GetParam().message);
    EXPECT_EQ(result.error.find("secretpw"), std::string::npos) << "the password is never repeated";
}

INSTANTIATE_TEST_SUITE_P(Cases, TessaviewCommandLineBadTest, ::testing::ValuesIn(TessaviewBadArguments()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TessaviewCommandLineTest, PasswordsAreOverwrittenInTheArgumentsOnly) {
    std::string arguments[] = {"tessaview",
                               "--port",
                               "/dev/pts/1",
                               "--ntrip",
                               "ntrip://ann:p@ss@h:2101/M",
                               "--ntrip=ntrips://bob:pw@h/M",
                               "ntrip://nopassword@h/M",
                               "-platform",
                               "offscreen"};
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    TessaviewCommandLine::HidePasswords(int(argv.size()), argv.data());
    EXPECT_STREQ(argv[4], "ntrip://ann:*@h:2101/M");
    EXPECT_STREQ(argv[5], "--ntrip=ntrips://bob:*@h/M");
    EXPECT_STREQ(argv[6], "ntrip://nopassword@h/M");
    EXPECT_STREQ(argv[2], "/dev/pts/1");
    EXPECT_STREQ(argv[8], "offscreen");
}

// As the system lays a program's arguments out: end to end, each ending in a NUL.
TEST(TessaviewCommandLineTest, TheMaskIsOneCharacterWhateverThePasswordAndLeavesNoGap) {
    for (const std::string password : {"p", "pw", "a much longer passphrase"}) {
        const std::vector<std::string> given = {"tessaview", "--ntrip", "ntrip://ann:" + password + "@h/M",
                                                "--ntrip-gga", "off"};
        std::string block;
        for (const std::string& argument : given) block += argument + '\0';
        std::vector<char*> argv;
        for (size_t at = 0; at < block.size(); at += std::strlen(block.data() + at) + 1)
            argv.push_back(block.data() + at);
        TessaviewCommandLine::HidePasswords(int(argv.size()), argv.data());
        const std::string shown = "tessaview\0--ntrip\0ntrip://ann:*@h/M\0--ntrip-gga\0off\0"s;
        EXPECT_EQ(block.substr(0, shown.size()), shown) << password;
        EXPECT_EQ(block.substr(shown.size()), std::string(block.size() - shown.size(), '\0')) << password;
        EXPECT_STREQ(argv[3], "--ntrip-gga");
        EXPECT_STREQ(argv[4], "off");
    }
}

}  // namespace

namespace {

TEST(TessaviewCommandLineTest, TessaviewServesTheWebPageAsTheServiceDoesWithRelativeFilesAllowed) {
    const auto result = Parse({"--port", "/dev/ttyUSB0", "--web", "8080", "--web-users", "users", "--web-cert",
                               "cert.pem", "--web-key", "key.pem", "-platform", "offscreen"});
    ASSERT_TRUE(result.startup) << result.error;
    ASSERT_TRUE(result.startup->web);
    EXPECT_EQ(result.startup->web->server.address, "127.0.0.1");
    EXPECT_EQ(result.startup->web->server.port, 8080);
    EXPECT_EQ(result.startup->web->usersFile, "users");
    EXPECT_EQ(result.startup->web->server.certificateFile, "cert.pem");
    EXPECT_EQ(result.startup->web->server.keyFile, "key.pem");
    const auto withoutPort = Parse({"--web", "8080"});
    EXPECT_FALSE(withoutPort.startup);
    EXPECT_EQ(withoutPort.error, "--web needs --port");
}

}  // namespace
