#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "converter/CObsforgeApp.h"
#include "converter/CRinexCommandLineInfo.h"

namespace {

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
    std::vector<const char*> argv = {"obsforge"};
    for (const std::string& arg : c.args) argv.push_back(arg.c_str());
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
    std::vector<const char*> argv = {"obsforge"};
    for (const std::string& arg : c.args) argv.push_back(arg.c_str());
    std::ostringstream out;
    CObsforgeApp app;
    EXPECT_EQ(app.Run(static_cast<int>(argv.size()), argv.data(), out), c.exitStatus);
    const std::string text = out.str();
    EXPECT_EQ(text.substr(0, text.find('\n')), c.firstLine);
    EXPECT_NE(text.find("obsforge -F <input list file> -D <output directory file> [-C <settings file>]\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("Unable to open"), std::string::npos) << text;
}

constexpr const char* kNoDialog = "The Obsforge dialog is not available in this build.";

INSTANTIATE_TEST_SUITE_P(
    Obsforge, StartUpWithoutBatch,
    ::testing::Values(StartUpCase{"NoArguments", Args{}, CObsforgeApp::kExitUsage, kNoDialog},
                      StartUpCase{"OutputDirectoryFileOnly", Args{"-D", "/nonexistent/d.txt"},
                                  CObsforgeApp::kExitUsage, "Missing -F parameter: no input list file given."},
                      StartUpCase{"InputListWithoutOutputDirectoryFile",
                                  Args{"-F", "/nonexistent/l.txt", "-C", "/nonexistent/s.txt"},
                                  CObsforgeApp::kExitUsage,
                                  "Missing -D parameter: no output directory file given."}),
    [](const ::testing::TestParamInfo<StartUpCase>& info) { return std::string(info.param.name); });

}  // namespace
