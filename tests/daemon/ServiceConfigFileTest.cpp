// The configuration file's lines merged ahead of the command line, which wins.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "daemon/ServiceConfigFile.h"

namespace {

using Arguments = std::vector<std::string>;

struct MergeCase {
    const char* name;
    Arguments commandLine;
    const char* text;
    Arguments merged;
};

TEST(ServiceConfigFileTest, TheFilesLinesComeFirstAndOnlyForSwitchesTheCommandLineDoesNotGive) {
    const MergeCase cases[] = {
        {"lines become switches",
         {"--config", "f"},
         "port=/dev/ttyUSB0\nbaud = 115200 \n",
         {"--port=/dev/ttyUSB0", "--baud=115200"}},
        {"comments, blank lines and CR LF say nothing",
         {"--config=f"},
         "# the roof\r\n\r\n  \nport=/dev/ttyACM0\r\n",
         {"--port=/dev/ttyACM0"}},
        {"the command line wins, in either form",
         {"--port", "/dev/ttyUSB1", "--config", "f", "--gpsd=2947"},
         "port=/dev/ttyUSB0\ngpsd=127.0.0.1:3000\nlog=/var/log/tessaviewd\n",
         {"--log=/var/log/tessaviewd", "--port", "/dev/ttyUSB1", "--gpsd=2947"}},
        {"a flag is yes or no", {"--config", "f"}, "exit-on-loss=yes\n", {"--exit-on-loss"}},
        {"no leaves it out", {"--config", "f"}, "exit-on-loss=no\n", {}},
        {"the first of two lines counts",
         {"--config", "f"},
         "port=/dev/ttyUSB0\nport=/dev/ttyUSB9\n",
         {"--port=/dev/ttyUSB0"}},
        {"an empty value stays for the parser to refuse", {"--config", "f"}, "port=\n", {"--port="}},
    };
    for (const MergeCase& c : cases) {
        const ServiceConfigFile::Result result = ServiceConfigFile::MergeText(c.commandLine, c.text, "f");
        ASSERT_TRUE(result.arguments) << c.name << ": " << result.error;
        EXPECT_EQ(*result.arguments, c.merged) << c.name;
    }
}

TEST(ServiceConfigFileTest, WithoutConfigTheArgumentsStayAsTheyAre) {
    const Arguments arguments = {"--port", "/dev/ttyUSB0", "--gpsd", "2947"};
    const ServiceConfigFile::Result result = ServiceConfigFile::Merge(arguments);
    ASSERT_TRUE(result.arguments);
    EXPECT_EQ(*result.arguments, arguments);
}

TEST(ServiceConfigFileTest, ABadLineIsNamedWithItsNumberAndNeverItsValue) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"port=/dev/ttyUSB0\nntrip://ann:s3cret@h/M\n", "f:2: a line is KEY=value"},
        {"password=s3cret\n", "f:1: unknown key 'password'"},
        {"config=other.conf\n", "f:1: unknown key 'config'"},
        {"-platform=offscreen\n", "f:1: unknown key '-platform'"},
        {"exit-on-loss=s3cret\n", "f:1: 'exit-on-loss' is yes or no"},
    };
    for (const auto& c : cases) {
        const ServiceConfigFile::Result result = ServiceConfigFile::MergeText({"--config", "f"}, c.text, "f");
        EXPECT_FALSE(result.arguments) << c.text;
        EXPECT_EQ(result.error, c.error);
    }
}

TEST(ServiceConfigFileTest, ConfigGivenTwiceOrWithoutAFileIsRefused) {
    EXPECT_EQ(ServiceConfigFile::Merge({"--config", "a", "--config=b"}).error,
              "option '--config' given twice");
    EXPECT_EQ(ServiceConfigFile::Merge({"--config"}).error, "option '--config' needs a value");
}

}  // namespace
