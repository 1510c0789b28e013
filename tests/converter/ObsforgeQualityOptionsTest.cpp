#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "converter/CObsforgeApp.h"
#include "converter/ObsforgeShellCommandLine.h"
#include "tests/support/RecordingWindow.h"

namespace {

using Args = std::vector<std::string>;
using Action = ObsforgeShellCommandLine::Action;

struct QualityOptionsCase {
    const char* name;
    Args args;  // after the program name
    Action action;
    std::string file;
    Args nav;
    double mask;
    std::string json;
    std::string mistake;
};

class QualityOptionsTable : public ::testing::TestWithParam<QualityOptionsCase> {};

TEST_P(QualityOptionsTable, ReadsTheCheckOrNamesTheMistake) {
    const QualityOptionsCase& c = GetParam();
    std::vector<const char*> argv = {"obsforge"};
    for (const std::string& arg : c.args) argv.push_back(arg.c_str());
    const ObsforgeShellCommandLine line = ObsforgeShellCommandLine::Parse(int(argv.size()), argv.data());
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.mistake, c.mistake);
    if (c.action != Action::kQualityCheck) return;
    EXPECT_EQ(line.qualityFile, c.file);
    EXPECT_EQ(line.navFiles, c.nav);
    EXPECT_EQ(line.elevationMaskDeg, c.mask);
    EXPECT_EQ(line.jsonFile, c.json);
}

INSTANTIATE_TEST_SUITE_P(
    Obsforge, QualityOptionsTable,
    ::testing::Values(
        QualityOptionsCase{"FileAloneTakesTheDefaults",
                           Args{"--qc", "a.05o"},
                           Action::kQualityCheck,
                           "a.05o",
                           {},
                           10,
                           "",
                           ""},
        QualityOptionsCase{
            "EveryOptionSeparateOrJoined",
            Args{"--nav", "a.05n", "--qc=a.05o", "--nav=b.05g", "--elevation-mask", "5.5", "--json=out.json"},
            Action::kQualityCheck, "a.05o", Args{"a.05n", "b.05g"}, 5.5, "out.json", ""},
        QualityOptionsCase{"ZeroMask",
                           Args{"--qc", "a.DAT", "--elevation-mask=0"},
                           Action::kQualityCheck,
                           "a.DAT",
                           {},
                           0,
                           "",
                           ""},
        QualityOptionsCase{"MaskNotANumber",
                           Args{"--qc", "a.05o", "--elevation-mask", "ten"},
                           Action::kMistake,
                           "",
                           {},
                           10,
                           "",
                           "elevation mask 'ten' is no number of degrees from 0 up to 90"},
        QualityOptionsCase{"MaskOfNinety",
                           Args{"--qc", "a.05o", "--elevation-mask", "90"},
                           Action::kMistake,
                           "",
                           {},
                           10,
                           "",
                           "elevation mask '90' is no number of degrees from 0 up to 90"},
        QualityOptionsCase{"NegativeMask",
                           Args{"--qc", "a.05o", "--elevation-mask=-5"},
                           Action::kMistake,
                           "",
                           {},
                           10,
                           "",
                           "elevation mask '-5' is no number of degrees from 0 up to 90"},
        QualityOptionsCase{"MaskWithTrailingText",
                           Args{"--qc", "a.05o", "--elevation-mask=10deg"},
                           Action::kMistake,
                           "",
                           {},
                           10,
                           "",
                           "elevation mask '10deg' is no number of degrees from 0 up to 90"},
        QualityOptionsCase{"NavWithoutQc",
                           Args{"--nav", "a.05n", "a.DAT"},
                           Action::kMistake,
                           "",
                           {},
                           10,
                           "",
                           "option '--nav' is only for --qc"},
        QualityOptionsCase{"JsonWithoutQc",
                           Args{"a.DAT", "--json", "x.json"},
                           Action::kMistake,
                           "",
                           {},
                           10,
                           "",
                           "option '--json' is only for --qc"},
        QualityOptionsCase{"QcWithALogBeside",
                           Args{"--qc", "a.05o", "b.DAT"},
                           Action::kMistake,
                           "",
                           {},
                           10,
                           "",
                           "--qc checks one file: 'b.DAT' is one too many"},
        QualityOptionsCase{"QcWithAConversionOption",
                           Args{"--qc", "a.05o", "-o", "out"},
                           Action::kMistake,
                           "",
                           {},
                           10,
                           "",
                           "option '-o' is not for --qc"},
        QualityOptionsCase{"QcWithoutItsFile",
                           Args{"--qc"},
                           Action::kMistake,
                           "",
                           {},
                           10,
                           "",
                           "option '--qc' needs a value"},
        QualityOptionsCase{
            "HelpWinsOverQc", Args{"--qc", "a.05o", "--help"}, Action::kHelp, "", {}, 10, "", ""}),
    [](const ::testing::TestParamInfo<QualityOptionsCase>& info) { return std::string(info.param.name); });

// The app hands the check to the checker it was given, with its streams, and passes on its status.
TEST(ObsforgeQualityCheckerTest, TheAppRunsTheCheckerItWasGiven) {
    ScopedQueueRouter router;
    std::string seen;
    CObsforgeApp app(router, nullptr,
                     [&seen](const ObsforgeShellCommandLine& line, std::ostream& out, std::ostream&) {
                         seen = line.qualityFile;
                         out << "checked";
                         return 7;
                     });
    const char* argv[] = {"obsforge", "--qc", "a.05o"};
    std::ostringstream out, err;
    EXPECT_EQ(app.Run(3, argv, out, err), 7);
    EXPECT_EQ(seen, "a.05o");
    EXPECT_EQ(out.str(), "checked");
}

// A build without the checker refuses --qc as a usage mistake.
TEST(ObsforgeQualityCheckerTest, WithoutACheckerQcIsRefused) {
    ScopedQueueRouter router;
    CObsforgeApp app(router);
    const char* argv[] = {"obsforge", "--qc", "a.05o"};
    std::ostringstream out, err;
    EXPECT_EQ(app.Run(3, argv, out, err), CObsforgeApp::kExitUsage);
    EXPECT_NE(err.str().find("quality check is not available"), std::string::npos) << err.str();
}

}  // namespace
