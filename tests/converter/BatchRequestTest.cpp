// The job a batch converts with, as built from the shell form's command line or the list form's
// request, with its settings file.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "converter/BatchConsoleReporter.h"
#include "converter/BatchRequest.h"
#include "logtools/rinex/obsforge/ObsforgeRinexPolicy.h"
#include "converter/ObsforgeShellCommandLine.h"
#include "tests/support/TempDirectory.h"

namespace {

struct BuiltJob {
    bool runs = false;
    RinexJobParams job;
    std::string out;
    std::string err;
};

BuiltJob Build(const BatchRequest& request) {
    std::ostringstream out;
    std::ostringstream err;
    BatchConsoleReporter console(out, err, "obsforge: ");
    BuiltJob built;
    bool titleAsMarkerName = false;
    built.runs = BuildBatchJob(request, built.job, titleAsMarkerName, console);
    built.out = out.str();
    built.err = err.str();
    return built;
}

// The shell form's request for the arguments after the program's name.
BatchRequest ShellRequest(const std::vector<std::string>& args) {
    std::vector<const char*> argv = {"obsforge"};
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    const ObsforgeShellCommandLine line =
        ObsforgeShellCommandLine::Parse(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(line.action, ObsforgeShellCommandLine::Action::kConvert) << line.mistake;
    return ShellFormBatchRequest(line);
}

// What the job asks for beyond 2.10: "3.05 short crx gz DEU".
std::string Style(const RinexJobParams& job) {
    std::string text = job.style.rinex305 ? "3.05" : job.rinex211 ? "2.11" : "2.10";
    if (job.style.shortNames) text += " short";
    if (job.style.hatanaka) text += " crx";
    if (job.style.gzip) text += " gz";
    return text + " " + job.style.country;
}

struct StyleCase {
    const char* name;
    std::vector<std::string> settings;  // lines of the settings file; none: no file
    std::vector<std::string> options;   // before the log
    std::string style;                  // as Style gives it
};

class ShellJobStyle : public ::testing::TestWithParam<StyleCase> {};

// The command line's choices win over the settings file's; the settings' RINEXVERSION= over their
// OUTPUTV211=.
TEST_P(ShellJobStyle, CarriesTheChoicesIntoTheJob) {
    const StyleCase& c = GetParam();
    TempDirectory folder;
    std::vector<std::string> args = c.options;
    if (!c.settings.empty()) {
        std::string text;
        for (const std::string& line : c.settings) text += line + "\n";
        args.insert(args.begin(), {"-c", folder.Write("settings.txt", text)});
    }
    args.push_back("a.DAT");
    const BuiltJob built = Build(ShellRequest(args));
    ASSERT_TRUE(built.runs) << built.err;
    EXPECT_EQ(Style(built.job), c.style);
    EXPECT_EQ(built.job.program, ObsforgeRinexProgram());
    EXPECT_EQ(built.err, "");
}

INSTANTIATE_TEST_SUITE_P(
    Obsforge, ShellJobStyle,
    ::testing::Values(
        StyleCase{"Defaults", {}, {}, "2.10 XXX"},
        StyleCase{
            "TheIssuesExample", {}, {"-o", "out", "--rinex", "3.05", "--crx", "--gzip"}, "3.05 crx gz XXX"},
        StyleCase{"ShortNames", {}, {"--rinex=3.05", "--short-names"}, "3.05 short XXX"},
        StyleCase{"SettingsAlone",
                  {"RINEXVERSION=3.05", "HATANAKA=T", "GZIP=1", "COUNTRY=che"},
                  {},
                  "3.05 crx gz CHE"},
        StyleCase{"VersionKeyOverTheOldFlag", {"OUTPUTV211=T", "RINEXVERSION=2.10"}, {}, "2.10 XXX"},
        StyleCase{"TheOldFlagAlone", {"OUTPUTV211=T"}, {}, "2.11 XXX"},
        StyleCase{"CommandLineOverTheSettings",
                  {"RINEXVERSION=3.05", "OUTPUTV211=T"},
                  {"--rinex", "2.11"},
                  "2.11 XXX"},
        StyleCase{"SwitchesAddToTheSettings", {"HATANAKA=F", "GZIP=F"}, {"--gzip"}, "2.10 gz XXX"}),
    [](const ::testing::TestParamInfo<StyleCase>& info) { return std::string(info.param.name); });

// The list form reads the same keys; a value it refuses is told and the batch goes on.
TEST(ListJobStyle, ReadsTheKeysAndTellsARefusedValue) {
    TempDirectory folder;
    BatchRequest request;
    request.hasSettingsFile = true;
    request.settingsFile = folder.Write(
        "settings.txt", "RINEXVERSION=3.05\nHATANAKA=T\nGZIP=T\nCOUNTRY=DE\nANTENNAHEIGHT=abc\n");
    const BuiltJob built = Build(request);
    EXPECT_TRUE(built.runs);
    EXPECT_EQ(Style(built.job), "3.05 crx gz XXX");
    EXPECT_EQ(built.err, "obsforge: Setting COUNTRY=DE refused: a country code is three letters A-Z.\n");
}

TEST(ShellJobStyle, AWrongSettingsFileStopsTheBatch) {
    TempDirectory folder;
    const std::string settings = folder.Write("settings.txt", "RINEXVERSION=3.05\nGZIP=maybe\n");
    const BuiltJob built = Build(ShellRequest({"-c", settings, "a.DAT"}));
    EXPECT_FALSE(built.runs);
    EXPECT_EQ(built.err,
              "obsforge: Setting GZIP=maybe refused: a flag is T or F.\n"
              "obsforge: nothing converted: mend the settings file " +
                  settings + "\n");
    EXPECT_EQ(built.out, "");
}

}  // namespace
