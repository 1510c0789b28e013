#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDirectory.h"

namespace fs = std::filesystem;

namespace {

// Sources a program's completion in a plain bash, completes the last of the words in folder $3 as
// bash would, and writes what it offers, one a line, to $2.
constexpr char kDriver[] = R"(
cd "$3" || exit 3
source "$1" || exit 4
out=$2
shift 3
COMP_WORDS=("$@")
COMP_CWORD=$(($# - 1))
COMP_LINE="$*"
COMP_POINT=${#COMP_LINE}
spec=$(complete -p "$1") || exit 5
function=${spec#*-F }
function=${function%% *}
"$function" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
: > "$out"
((${#COMPREPLY[@]} == 0)) || printf '%s\n' "${COMPREPLY[@]}" > "$out"
)";

using Offers = std::set<std::string>;

struct CompletionCase {
    const char* what;
    std::vector<std::string> words;  // the program, then the words typed; the last is being completed
    Offers expected;
};

void PrintTo(const CompletionCase& c, std::ostream* os) { *os << c.what; }

const Offers kShellOptions = {
    "-o",    "--output", "-c",        "--settings", "--rinex",          "--short-names",
    "--crx", "--gzip",   "--qc",      "--nav",      "--elevation-mask", "--json",
    "-h",    "--help",   "--version", "--"};
const Offers kListedOptions = {"-F", "-D", "-C"};

Offers Union(Offers a, const Offers& b) {
    a.insert(b.begin(), b.end());
    return a;
}

class BashCompletionTest : public ::testing::TestWithParam<CompletionCase> {
  protected:
    // A folder with a few logs, a settings file, a log whose name begins with '-' and a folder.
    void SetUp() override {
        for (const char* name : {"a.DAT", "b.log", "settings.txt", "-odd.DAT"}) folder.Write(name, "x");
        fs::create_directory(folder.Path() / "out");
    }

    Offers Complete(const std::vector<std::string>& words) {
        const std::string out = scratch.PathOf("offers.txt");
        std::vector<std::string> args = {"bash",
                                         "--norc",
                                         "--noprofile",
                                         "-c",
                                         kDriver,
                                         "driver",
                                         std::string(BASH_COMPLETION_FOLDER) + "/" + words.front(),
                                         out,
                                         folder.Path().string()};
        args.insert(args.end(), words.begin(), words.end());
        const ChildProcessResult run = RunChildProcess(args, scratch.PathOf("bash.txt"));
        EXPECT_TRUE(run.started) << run.error;
        EXPECT_EQ(run.exitStatus, 0) << ReadFileBytes(scratch.PathOf("bash.txt"));
        std::istringstream lines(ReadFileBytes(out));
        Offers offers;
        for (std::string line; std::getline(lines, line);) offers.insert(line);
        return offers;
    }

    TempDirectory folder;
    TempDirectory scratch;
};

TEST_P(BashCompletionTest, OffersWhatTheProgramTakes) {
    const CompletionCase& c = GetParam();
    EXPECT_EQ(Complete(c.words), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Programs, BashCompletionTest,
    ::testing::Values(
        CompletionCase{"every switch first", {"obsforge", "-"}, Union(kShellOptions, kListedOptions)},
        CompletionCase{"a long switch", {"obsforge", "--rin"}, {"--rinex"}},
        CompletionCase{"RINEX versions", {"obsforge", "--rinex", ""}, {"2.10", "2.11", "3.05"}},
        CompletionCase{"a version after '='", {"obsforge", "--rinex", "=", "3"}, {"3.05"}},
        CompletionCase{"folders for -o", {"obsforge", "-o", ""}, {"out"}},
        CompletionCase{"files for -c", {"obsforge", "-c", "s"}, {"settings.txt"}},
        CompletionCase{
            "files for -F", {"obsforge", "-F", ""}, {"a.DAT", "b.log", "settings.txt", "-odd.DAT", "out"}},
        CompletionCase{"the list form's switches", {"obsforge", "-F", "list", "-"}, kListedOptions},
        CompletionCase{"no logs in the list form", {"obsforge", "-F", "list", "-D", "dir", ""}, {}},
        CompletionCase{"the shell form's switches", {"obsforge", "-o", "out", "a.DAT", "-"}, kShellOptions},
        CompletionCase{"a value in the same word",
                       {"obsforge", "--rinex=3.05", "--"},
                       {"--output", "--settings", "--rinex", "--short-names", "--crx", "--gzip", "--qc",
                        "--nav", "--elevation-mask", "--json", "--help", "--version", "--"}},
        CompletionCase{"logs", {"obsforge", "a"}, {"a.DAT"}},
        CompletionCase{"the file to check", {"obsforge", "--qc", "b"}, {"b.log"}},
        CompletionCase{"a navigation file after a checked one",
                       {"obsforge", "--qc", "a.DAT", "--nav", "s"},
                       {"settings.txt"}},
        CompletionCase{
            "elevation masks", {"obsforge", "--qc", "a.DAT", "--elevation-mask", "1"}, {"10", "15"}},
        CompletionCase{"logs after --", {"obsforge", "--", "-"}, {"-odd.DAT"}},
        CompletionCase{
            "tessaview's switches",
            {"tessaview", "--"},
            {"--help", "--version", "--port", "--baud", "--ntrip", "--ntrip-version", "--ntrip-gga",
             "--serve-tcp", "--gpsd", "--base-position", "--base-ecef", "--survey-in", "--rtcm-msm",
             "--ntrip-server", "--ntrip-server-version", "--caster", "--caster-tls", "--caster-users", "--web",
             "--web-users", "--web-cert", "--web-key"}},
        CompletionCase{
            "baud rates", {"tessaview", "--port", "/dev/pts/3", "--baud", "1"}, {"1200", "115200", "19200"}},
        CompletionCase{"NTRIP schemes", {"tessaview", "--ntrip", "ntrips"}, {"ntrips://"}},
        CompletionCase{"NTRIP versions", {"tessaview", "--ntrip-version", ""}, {"1", "2"}},
        CompletionCase{"MSM kinds", {"tessaview", "--rtcm-msm", ""}, {"4", "7"}},
        CompletionCase{
            "the NTRIP server's schemes", {"tessaview", "--ntrip-server", "ntrips"}, {"ntrips://"}},
        CompletionCase{"GGA off", {"tessaview", "--ntrip-gga", "o"}, {"off"}},
        CompletionCase{"a port's path", {"tessaview", "--port", "set"}, {"settings.txt"}},
        CompletionCase{"Qt's platforms", {"tessaview", "-platform", "off"}, {"offscreen"}},
        CompletionCase{"a style sheet", {"tessaview", "-stylesheet", "set"}, {"settings.txt"}},
        CompletionCase{"tessaviewd's base switches",
                       {"tessaviewd", "--"},
                       {"--help", "--version", "--config", "--port", "--baud", "--tcp", "--udp", "--log", "--roll",
                        "--ntrip", "--ntrip-version", "--ntrip-gga", "--serve-tcp", "--gpsd", "--base-position",
                        "--base-ecef", "--survey-in", "--rtcm-msm", "--ntrip-server", "--ntrip-server-version",
                        "--caster", "--caster-tls", "--caster-users", "--web", "--web-users", "--web-cert",
                        "--web-key", "--exit-on-loss", "--log-required", "--rinex", "--rinex-period", "--rinex-crx",
                        "--rinex-gzip"}},
        CompletionCase{"tessaviewd's RINEX periods", {"tessaviewd", "--rinex-period", ""}, {"hourly", "daily"}},
        CompletionCase{"the caster's certificate", {"tessaviewd", "--caster-tls", "set"}, {"settings.txt"}},
        CompletionCase{"the caster's users file", {"tessaviewd", "--caster-users", "set"}, {"settings.txt"}},
        CompletionCase{"the web page's users file", {"tessaviewd", "--web-users", "set"}, {"settings.txt"}},
        CompletionCase{"the web page's key", {"tessaview", "--web-key", "set"}, {"settings.txt"}},
        CompletionCase{"no guess at the web page's address", {"tessaviewd", "--web", ""}, {}},
        CompletionCase{"tessaviewd's MSM kinds", {"tessaviewd", "--rtcm-msm", ""}, {"4", "7"}},
        CompletionCase{
            "tessaviewd's NTRIP server schemes", {"tessaviewd", "--ntrip-server", "ntrips"}, {"ntrips://"}},
        CompletionCase{"NTRIP 1 for a push", {"tessaviewd", "--ntrip-server", "ntrip1"}, {"ntrip1://"}},
        CompletionCase{"no NTRIP 1 scheme for the client", {"tessaview", "--ntrip", "ntrip1"}, {}},
        CompletionCase{"a push's NTRIP versions", {"tessaviewd", "--ntrip-server-version", ""}, {"1", "2"}}));

}  // namespace
