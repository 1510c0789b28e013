#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "converter/CObsforgeApp.h"
#include "converter/CRinexCommandLineInfo.h"
#include "converter/ObsforgeShellCommandLine.h"
#include "logtools/rinex/RinexVersionChoice.h"
#include "platform/ProgramVersion.h"
#include "tests/support/RecordingWindow.h"

namespace {

// The program name, then the arguments: argv as main gets it, pointing into args.
std::vector<const char*> Argv(const std::vector<std::string>& args) {
    std::vector<const char*> argv = {"obsforge"};
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    return argv;
}

struct AppRun {
    int exitStatus = -1;
    std::string out;
    std::string err;
};

// CObsforgeApp::Run on the arguments, in this process.
AppRun RunApp(const std::vector<std::string>& args) {
    const std::vector<const char*> argv = Argv(args);
    std::ostringstream out;
    std::ostringstream err;
    ScopedQueueRouter router;
    CObsforgeApp app(router);
    const int status = app.Run(static_cast<int>(argv.size()), argv.data(), out, err);
    return AppRun{status, out.str(), err.str()};
}

struct CommandLineCase {
    const char* name;
    std::vector<std::string> args;  // after the program name
    std::string parsed;             // as Describe gives it
};

// The switches given, each with its path: "F=<inputList> D=<outputDirFile> C=<settingsFile>".
std::string Describe(const CRinexCommandLineInfo& info) {
    std::string text;
    if (info.hasInputList) text += "F=" + info.inputList + " ";
    if (info.hasOutputDirFile) text += "D=" + info.outputDirFile + " ";
    if (info.hasSettingsFile) text += "C=" + info.settingsFile + " ";
    if (!text.empty()) text.pop_back();
    return text;
}

class CommandLineTable : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTable, SetsTheSwitchesAndTheirPaths) {
    const CommandLineCase& c = GetParam();
    const std::vector<const char*> argv = Argv(c.args);
    CRinexCommandLineInfo info;
    info.ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(Describe(info), c.parsed);
    // A switch that was not given keeps its path empty.
    EXPECT_TRUE(info.hasInputList || info.inputList.empty());
    EXPECT_TRUE(info.hasOutputDirFile || info.outputDirFile.empty());
    EXPECT_TRUE(info.hasSettingsFile || info.settingsFile.empty());
}

using Args = std::vector<std::string>;

INSTANTIATE_TEST_SUITE_P(
    Obsforge, CommandLineTable,
    ::testing::Values(
        CommandLineCase{"NoArguments", Args{}, ""},
        CommandLineCase{"EachSwitchTakesTheNextArgument", Args{"-F", "l.txt", "-D", "d.txt", "-C", "s.txt"},
                        "F=l.txt D=d.txt C=s.txt"},
        CommandLineCase{"LowerCaseSwitches", Args{"-f", "l.txt", "-d", "d.txt", "-c", "s.txt"},
                        "F=l.txt D=d.txt C=s.txt"},
        CommandLineCase{"SlashSwitchesInEitherCase", Args{"/F", "l.txt", "/d", "d.txt", "/c", "s.txt"},
                        "F=l.txt D=d.txt C=s.txt"},
        CommandLineCase{"AbsolutePathsAreArgumentsNotSwitches",
                        Args{"/F", "/home/user/list.txt", "-D", "/data/dir.txt", "-C", "/c/set.txt"},
                        "F=/home/user/list.txt D=/data/dir.txt C=/c/set.txt"},
        CommandLineCase{"PathsThatBeginLikeSlashSwitchesStayPaths", Args{"-F", "/fa", "-D", "/d/"},
                        "F=/fa D=/d/"},
        CommandLineCase{"TwoSwitchesInARowShareOneArgument", Args{"-F", "-D", "shared.txt"},
                        "F=shared.txt D=shared.txt"},
        CommandLineCase{"ArgumentBeforeAnySwitchIsDropped", Args{"stray.txt", "-F", "l.txt"}, "F=l.txt"},
        CommandLineCase{"AFilledPathIsNeverReplaced", Args{"-F", "first.txt", "second.txt", "-D", "d.txt"},
                        "F=first.txt D=d.txt"},
        CommandLineCase{"ALaterSwitchTakesOnlyItsOwnEmptyPath", Args{"-F", "l.txt", "-C", "s.txt"},
                        "F=l.txt C=s.txt"},
        CommandLineCase{"UnknownSwitchesAreIgnored",
                        Args{"-X", "x.txt", "-file", "y.txt", "/Fx", "-F", "l.txt"}, "F=l.txt"},
        CommandLineCase{"SwitchWithoutArgument", Args{"-D"}, "D="}),
    [](const ::testing::TestParamInfo<CommandLineCase>& info) { return std::string(info.param.name); });

TEST(CommandLineParam, ComparesSwitchesWithoutRegardToCase) {
    CRinexCommandLineInfo info;
    info.ParseParam("d", true);
    info.ParseParam("out.txt", false);
    info.ParseParam("F", true);
    info.ParseParam("in.txt", false);
    EXPECT_TRUE(info.hasOutputDirFile);
    EXPECT_EQ(info.outputDirFile, "out.txt");
    EXPECT_TRUE(info.hasInputList);
    EXPECT_EQ(info.inputList, "in.txt");
    EXPECT_FALSE(info.hasSettingsFile);
}

struct StartUpCase {
    const char* name;
    std::vector<std::string> args;
    int exitStatus;
    std::string firstLine;
};

class StartUpWithoutBatch : public ::testing::TestWithParam<StartUpCase> {};

// Neither case may read a file: the named ones do not exist.
TEST_P(StartUpWithoutBatch, SaysWhatIsMissingAndFails) {
    const StartUpCase& c = GetParam();
    const AppRun run = RunApp(c.args);
    EXPECT_EQ(run.exitStatus, c.exitStatus);
    EXPECT_EQ(run.err, "");
    const std::string& text = run.out;
    EXPECT_EQ(text.substr(0, text.find('\n')), c.firstLine);
    EXPECT_NE(text.find("obsforge -F <input list file> -D <output directory file> [-C <settings file>]\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("Unable to open"), std::string::npos) << text;
}

constexpr const char* kNoDialog = "The Obsforge dialog is not available in this build.";

INSTANTIATE_TEST_SUITE_P(
    Obsforge, StartUpWithoutBatch,
    ::testing::Values(
        StartUpCase{"NoArguments", Args{}, CObsforgeApp::kExitUsage, kNoDialog},
        StartUpCase{"OutputDirectoryFileOnly", Args{"-D", "/nonexistent/d.txt"}, CObsforgeApp::kExitUsage,
                    "Missing -F parameter: no input list file given."},
        StartUpCase{"SettingsFileOnly", Args{"-C", "/nonexistent/s.txt"}, CObsforgeApp::kExitUsage,
                    "Missing -F parameter: no input list file given."},
        StartUpCase{"InputListWithoutOutputDirectoryFile",
                    Args{"-F", "/nonexistent/l.txt", "-C", "/nonexistent/s.txt"}, CObsforgeApp::kExitUsage,
                    "Missing -D parameter: no output directory file given."}),
    [](const ::testing::TestParamInfo<StartUpCase>& info) { return std::string(info.param.name); });

struct ShellFormCase {
    const char* name;
    std::vector<std::string> args;  // after the program name
    ObsforgeShellCommandLine::Action action;
    std::string outputDirectory;
    std::string settingsFile;  // empty: none given
    std::vector<std::string> logs;
    std::string mistake;
    std::string output = "";  // as OutputChoices gives it
};

// The output choices given: the version and the switches, in a fixed order.
std::string OutputChoices(const ObsforgeShellCommandLine& line) {
    std::string text;
    if (line.version) text += std::string(RinexVersionChoiceText(*line.version)) + " ";
    if (line.shortNames) text += "short ";
    if (line.hatanaka) text += "crx ";
    if (line.gzip) text += "gz ";
    if (!text.empty()) text.pop_back();
    return text;
}

class ShellFormTable : public ::testing::TestWithParam<ShellFormCase> {};

TEST_P(ShellFormTable, ReadsTheOptionsAndTheLogs) {
    const ShellFormCase& c = GetParam();
    const std::vector<const char*> argv = Argv(c.args);
    const ObsforgeShellCommandLine line =
        ObsforgeShellCommandLine::Parse(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.outputDirectory, c.outputDirectory);
    EXPECT_EQ(line.hasSettingsFile, !c.settingsFile.empty());
    EXPECT_EQ(line.settingsFile, c.settingsFile);
    EXPECT_EQ(line.logs, c.logs);
    EXPECT_EQ(line.mistake, c.mistake);
    EXPECT_EQ(OutputChoices(line), c.output);
}

using Action = ObsforgeShellCommandLine::Action;

INSTANTIATE_TEST_SUITE_P(
    Obsforge, ShellFormTable,
    ::testing::Values(
        ShellFormCase{"LogsOnlyKeepTheDefaults", Args{"a.DAT", "b.DAT"}, Action::kConvert, "", "",
                      Args{"a.DAT", "b.DAT"}, ""},
        ShellFormCase{"OutputAndSettingsBeforeTheLogs",
                      Args{"-o", "rinex/", "-c", "s.txt", "/data/a.DAT", "b.DAT"}, Action::kConvert, "rinex/",
                      "s.txt", Args{"/data/a.DAT", "b.DAT"}, ""},
        ShellFormCase{"OptionsAmongTheLogsAndJoinedToTheirValues",
                      Args{"a.DAT", "-orinex", "b.DAT", "--settings=s.txt", "c.DAT"}, Action::kConvert,
                      "rinex", "s.txt", Args{"a.DAT", "b.DAT", "c.DAT"}, ""},
        ShellFormCase{"LongOptionsWithSeparateValues",
                      Args{"--output", "out", "--settings", "s.txt", "a.DAT"}, Action::kConvert, "out",
                      "s.txt", Args{"a.DAT"}, ""},
        ShellFormCase{"UpperCaseSettingsSwitchAsInTheBatchForm", Args{"-C", "s.txt", "a.DAT"},
                      Action::kConvert, "", "s.txt", Args{"a.DAT"}, ""},
        ShellFormCase{"TheLastOfARepeatedOptionCounts", Args{"-o", "one", "-o", "two", "a.DAT"},
                      Action::kConvert, "two", "", Args{"a.DAT"}, ""},
        ShellFormCase{"DoubleDashEndsTheOptions", Args{"-o", "out", "--", "-o", "--help", "-"},
                      Action::kConvert, "out", "", Args{"-o", "--help", "-"}, ""},
        ShellFormCase{"ALoneDashIsALog", Args{"-"}, Action::kConvert, "", "", Args{"-"}, ""},
        ShellFormCase{"HelpWinsOverEverythingElse", Args{"a.DAT", "--help", "-x"}, Action::kHelp, "", "",
                      Args{}, ""},
        ShellFormCase{"ShortHelp", Args{"-h"}, Action::kHelp, "", "", Args{}, ""},
        ShellFormCase{"Version", Args{"--version"}, Action::kVersion, "", "", Args{}, ""},
        ShellFormCase{"NoLog", Args{"-o", "out"}, Action::kMistake, "", "", Args{}, "no log given"},
        ShellFormCase{"TheOutputChoices",
                      Args{"-o", "out", "--rinex", "3.05", "--crx", "--gzip", "--short-names", "a.DAT"},
                      Action::kConvert, "out", "", Args{"a.DAT"}, "", "3.05 short crx gz"},
        ShellFormCase{"VersionJoinedToItsOption", Args{"--rinex=2.11", "a.DAT"}, Action::kConvert, "", "",
                      Args{"a.DAT"}, "", "2.11"},
        ShellFormCase{"TheLastVersionCounts", Args{"--rinex", "3.05", "--rinex", "2.10", "a.DAT"},
                      Action::kConvert, "", "", Args{"a.DAT"}, "", "2.10"},
        ShellFormCase{"AVersionThatIsNone", Args{"--rinex", "3", "a.DAT"}, Action::kMistake, "", "", Args{},
                      "RINEX version '3' is none of 2.10, 2.11 and 3.05"},
        ShellFormCase{"AVersionWithoutItsValue", Args{"a.DAT", "--rinex"}, Action::kMistake, "", "", Args{},
                      "option '--rinex' needs a value"},
        ShellFormCase{"ASwitchTakesNoValue", Args{"--gzip=yes", "a.DAT"}, Action::kMistake, "", "", Args{},
                      "unknown option '--gzip=yes'"},
        ShellFormCase{"CompressionWithoutALog", Args{"--crx"}, Action::kMistake, "", "", Args{},
                      "no log given"},
        ShellFormCase{"DialogWithLogs", Args{"--dialog", "a.DAT", "b.DAT"}, Action::kDialog, "", "",
                      Args{"a.DAT", "b.DAT"}, ""},
        ShellFormCase{"DialogAlone", Args{"--dialog"}, Action::kDialog, "", "", Args{}, ""},
        ShellFormCase{"DialogTakesNoConversionOption", Args{"--dialog", "-o", "out", "a.DAT"},
                      Action::kMistake, "", "", Args{}, "option '-o' is not for --dialog"},
        ShellFormCase{"UnknownOption", Args{"-x", "a.DAT"}, Action::kMistake, "", "", Args{},
                      "unknown option '-x'"},
        ShellFormCase{"OptionWithoutItsValue", Args{"a.DAT", "-o"}, Action::kMistake, "", "", Args{},
                      "option '-o' needs a value"},
        ShellFormCase{"OptionWithAnEmptyValue", Args{"--output=", "a.DAT"}, Action::kMistake, "", "", Args{},
                      "option '--output=' needs a value"}),
    [](const ::testing::TestParamInfo<ShellFormCase>& info) { return std::string(info.param.name); });

struct InfoCase {
    const char* name;
    std::vector<std::string> args;
    std::string outputStart;
};

class InfoRequest : public ::testing::TestWithParam<InfoCase> {};

// Neither reads a file nor converts anything: the named log does not exist.
TEST_P(InfoRequest, PrintsToStandardOutputAndSucceeds) {
    const InfoCase& c = GetParam();
    const AppRun run = RunApp(c.args);
    EXPECT_EQ(run.exitStatus, CObsforgeApp::kExitSuccess);
    EXPECT_TRUE(run.out.starts_with(c.outputStart)) << run.out;
    EXPECT_EQ(run.out.find("Converting"), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "");
}

INSTANTIATE_TEST_SUITE_P(
    Obsforge, InfoRequest,
    ::testing::Values(
        InfoCase{"Help", Args{"--help"}, "Usage: obsforge [-o DIR] [-c SETTINGS] [--rinex VERSION]"},
        InfoCase{"HelpAfterALog", Args{"/nonexistent/a.DAT", "-h"}, "Usage: obsforge "},
        InfoCase{"Version", Args{"--version"}, std::string("obsforge ") + kProgramVersion + "\n"}),
    [](const ::testing::TestParamInfo<InfoCase>& info) { return std::string(info.param.name); });

TEST(ObsforgeVersion, IsTheProjectsDottedVersion) {
    const std::string version = kProgramVersion;
    EXPECT_EQ(std::count(version.begin(), version.end(), '.'), 2) << version;
    EXPECT_EQ(version.find_first_not_of("0123456789."), std::string::npos) << version;
}

struct ShellMistakeCase {
    const char* name;
    std::vector<std::string> args;
    std::string firstLine;
    bool showsUsage;  // else the hint to ask for it
};

class ShellMistake : public ::testing::TestWithParam<ShellMistakeCase> {};

// A mistake goes to standard error with the usage or the usual hint; nothing is converted or printed
// on standard output, and the batch form's messages are not given for the shell form.
TEST_P(ShellMistake, GoesToStandardErrorWithTheUsageStatus) {
    const ShellMistakeCase& c = GetParam();
    const AppRun run = RunApp(c.args);
    EXPECT_EQ(run.exitStatus, CObsforgeApp::kExitUsage);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.firstLine + "\n" +
                           (c.showsUsage ? std::string(ObsforgeUsageText())
                                         : std::string("Try 'obsforge --help' for more information.\n")));
}

INSTANTIATE_TEST_SUITE_P(
    Obsforge, ShellMistake,
    ::testing::Values(ShellMistakeCase{"OutputFolderWithoutALog", Args{"-o", "/nonexistent"},
                                       "obsforge: no log given", true},
                      ShellMistakeCase{"SettingsWithoutALog", Args{"-c", "/nonexistent/s.txt"},
                                       "obsforge: no log given", true},
                      ShellMistakeCase{"LongSettingsWithoutALog", Args{"--settings=/nonexistent/s.txt"},
                                       "obsforge: no log given", true},
                      ShellMistakeCase{"UnknownOption", Args{"--verbose", "/nonexistent/a.DAT"},
                                       "obsforge: unknown option '--verbose'", false},
                      ShellMistakeCase{"UnknownVersion", Args{"--rinex", "4.00", "/nonexistent/a.DAT"},
                                       "obsforge: RINEX version '4.00' is none of 2.10, 2.11 and 3.05",
                                       false}),
    [](const ::testing::TestParamInfo<ShellMistakeCase>& info) { return std::string(info.param.name); });

// --dialog hands the logs to the window, and converts and reads nothing itself.
TEST(ObsforgeDialogRequest, HandsTheLogsToTheDialogStarter) {
    const std::vector<std::string> logs = {"/nonexistent/b.DAT", "/nonexistent/a.DAT"};
    std::vector<std::vector<std::string>> started;
    ScopedQueueRouter router;
    CObsforgeApp app(router, [&](const std::vector<std::string>& given) {
        started.push_back(given);
        return 5;  // what a starter that could not start would return
    });
    std::vector<std::string> args = {"--dialog"};
    args.insert(args.end(), logs.begin(), logs.end());
    const std::vector<const char*> argv = Argv(args);
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(app.Run(static_cast<int>(argv.size()), argv.data(), out, err), 5);
    EXPECT_EQ(started, std::vector<std::vector<std::string>>{logs});
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "");

    // A build without the window says so.
    const AppRun withoutWindow = RunApp({"--dialog", "/nonexistent/a.DAT"});
    EXPECT_EQ(withoutWindow.exitStatus, CObsforgeApp::kExitUsage);
    EXPECT_EQ(withoutWindow.err, "obsforge: The Obsforge dialog is not available in this build.\n");
}

}  // namespace
