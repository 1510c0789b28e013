/*
 * Runs the built program as a child process in quality-check mode on fixture observation and
 * navigation files. The success test checks the printed summary, then has python3 check the JSON
 * file that was written. The failure table checks exit status 1 for unreadable input or output
 * files and 2 for bad options. It also checks the reason on standard error and that no summary
 * header is printed.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/rinex/RinexFixtureLog.h"

namespace {

// Reads a whole file as text; a file that cannot be opened reads as empty.
std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Python's own JSON reader checks the file: exactly the agreed members at each level, the times
// in ISO 8601, and the figures of the signals numbers or null.
constexpr const char* kSchemaCheck = R"(
import json, re, sys
d = json.load(open(sys.argv[1]))
assert set(d) == {"file", "interval_s", "first", "last", "epochs", "gaps", "clock_jumps", "signals", "extra"}, sorted(d)
assert set(d["epochs"]) == {"present", "expected"}
iso = re.compile(r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d{3})?$")
assert iso.match(d["first"]) and iso.match(d["last"])
for gap in d["gaps"]:
    assert len(gap) == 2 and iso.match(gap[0]) and gap[1] > 0
for jump in d["clock_jumps"]:
    assert iso.match(jump)
assert d["signals"], "no signals"
for key, s in d["signals"].items():
    assert re.match(r"^[GRECJSI] \d[A-Z]$", key), key
    assert set(s) == {"obs", "expected", "completeness_pct", "mp_rms_m", "slips", "obs_per_slip", "cn0_mean", "cn0_by_elev"}, sorted(s)
    for name in ("completeness_pct", "mp_rms_m", "obs_per_slip", "cn0_mean"):
        assert s[name] is None or isinstance(s[name], (int, float)), name
    for bin, value in s["cn0_by_elev"].items():
        assert re.match(r"^\d+-\d+$", bin) and isinstance(value, (int, float)), bin
print("ok", d["epochs"]["present"], d["signals"]["G 1C"]["obs"])
)";

// Exit status 0, a summary header naming the input, and a "G 1C" signal line must all appear in
// standard output.
TEST(ObsforgeQcProgramTest, PrintsTheSummaryAndWritesTheAgreedJson) {
    const TempDirectory dir;
    const std::string json = dir.PathOf("qc.json");
    const std::string output = dir.PathOf("out.txt");
    const ChildProcessResult run = RunChildProcess(
        {OBSFORGE_BINARY, "--qc", FixtureObservationPath(), "--nav", FixtureNavigationPath(), "--json", json},
        output);
    ASSERT_TRUE(run.started) << run.error;
    EXPECT_EQ(run.exitStatus, 0) << Read(output);
    EXPECT_NE(Read(output).find("Quality check of " + FixtureObservationPath()), std::string::npos)
        << Read(output);
    EXPECT_NE(Read(output).find("G 1C"), std::string::npos);

    // The script is written into the temporary folder and run with python3; any failed assert
    // gives a nonzero status. It prints the present epoch count and the "G 1C" observation count,
    // which must be 120 and 806 for this fixture.
    const std::string script = dir.Write("check.py", kSchemaCheck);
    const std::string checked = dir.PathOf("checked.txt");
    const ChildProcessResult python = RunChildProcess({"python3", script, json}, checked);
    ASSERT_TRUE(python.started) << python.error;
    EXPECT_EQ(python.exitStatus, 0) << Read(checked) << Read(json);
    EXPECT_EQ(Read(checked), "ok 120 806\n") << Read(json);
}

// One failure case: a name for the test, the arguments, the exit status expected and a text that
// standard error must contain.
struct Failure {
    const char* name;
    std::vector<std::string> args;
    int exitStatus;
    const char* message;
};

class ObsforgeQcFailureTest : public ::testing::TestWithParam<Failure> {};

// A file that cannot be checked fails with 1, a mistake in the options with 2; each says why on
// standard error and prints no summary.
TEST_P(ObsforgeQcFailureTest, ExitsWithItsStatusAndReason) {
    const TempDirectory dir;
    std::vector<std::string> command = {OBSFORGE_BINARY};
    for (const std::string& arg : GetParam().args)
        command.push_back(arg == "OBS" ? FixtureObservationPath() : arg);
    const std::string out = dir.PathOf("out.txt"), err = dir.PathOf("err.txt");
    const ChildProcessResult run = RunChildProcess(command, out, err);
    ASSERT_TRUE(run.started) << run.error;
    EXPECT_EQ(run.exitStatus, GetParam().exitStatus);
    EXPECT_NE(Read(err).find(GetParam().message), std::string::npos) << Read(err);
    // A failed run must not print the summary header.
    EXPECT_EQ(Read(out).find("Quality check of"), std::string::npos) << Read(out);
}

// The last argument names each instance after its case, so a failure shows which case broke.
INSTANTIATE_TEST_SUITE_P(
    Obsforge, ObsforgeQcFailureTest,
    ::testing::Values(
        Failure{"MissingFile", {"--qc", "/nonexistent/a.05o"}, 1, "obsforge: cannot read /nonexistent/a.05o"},
        Failure{"MissingNav", {"--qc", "OBS", "--nav", "/nonexistent/a.05n"}, 1, "/nonexistent/a.05n"},
        Failure{"JsonNotWritable",
                {"--qc", "OBS", "--json", "/nonexistent/dir/qc.json"},
                1,
                "cannot write /nonexistent/dir/qc.json"},
        Failure{"BadMask", {"--qc", "OBS", "--elevation-mask", "x"}, 2, "elevation mask 'x'"},
        Failure{"NavWithoutQc", {"--nav", "a.05n", "a.DAT"}, 2, "only for --qc"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
