#include "tests/support/rinex/RnxcmpTools.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/rinex/CompactRinexDecoder.h"
#include "tests/support/rinex/RinexTestLog.h"

namespace fs = std::filesystem;

namespace {

fs::path SourceFolder() {
    const char* given = std::getenv("RNXCMP_SOURCE_DIR");
    if (given != nullptr && *given != '\0') return given;
    return fs::path(RNXCMP_CHECKOUT_DIR).parent_path() / "shared" / "peers" / "rnxcmp";
}

bool NeedsBuild(const fs::path& source, const fs::path& program) {
    std::error_code missing;
    const auto built = fs::last_write_time(program, missing);
    return missing || fs::last_write_time(source) > built;
}

// Compiles source into program, through a file of this process's own so parallel test processes
// never see half a program.
std::string Build(const fs::path& source, const fs::path& program) {
    if (!NeedsBuild(source, program)) return "";
    std::error_code ignored;
    fs::create_directories(program.parent_path(), ignored);
    const fs::path building = program.string() + "." + std::to_string(getpid());
    const fs::path log = building.string() + ".log";
    const ChildProcessResult result =
        RunChildProcess({"cc", "-O2", "-w", source.string(), "-o", building.string()}, log.string());
    const std::string messages = fs::exists(log) ? ReadFileBytes(log) : std::string();
    fs::remove(log, ignored);
    if (!result.started) return "cannot run the C compiler: " + result.error;
    if (result.exitStatus != 0) return "cc " + source.string() + " failed: " + messages;
    std::error_code renamed;
    fs::rename(building, program, renamed);
    if (renamed) return "cannot place " + program.string() + ": " + renamed.message();
    return "";
}

}  // namespace

RnxcmpTools::RnxcmpTools() {
    const fs::path sources = SourceFolder();
    for (const char* name : {"crx2rnx.c", "rnx2crx.c"}) {
        if (!fs::is_regular_file(sources / name)) {
            missing_ = "RNXCMP's sources are not at " + sources.string() +
                       " (set RNXCMP_SOURCE_DIR to the folder with crx2rnx.c and rnx2crx.c)";
            return;
        }
    }
    const fs::path programs = RNXCMP_BUILD_DIR;
    buildError_ = Build(sources / "crx2rnx.c", programs / "crx2rnx");
    if (buildError_.empty()) buildError_ = Build(sources / "rnx2crx.c", programs / "rnx2crx");
    if (!buildError_.empty()) return;
    crx2rnx_ = (programs / "crx2rnx").string();
    rnx2crx_ = (programs / "rnx2crx").string();
}

const RnxcmpTools& RnxcmpTools::Get() {
    static const RnxcmpTools tools;
    return tools;
}

bool RnxcmpTools::Run(const std::string& program, const std::string& input, const std::string& inputName,
                      std::string& output, std::string& error) const {
    if (!Available()) {
        error = missing_.empty() ? buildError_ : missing_;
        return false;
    }
    const TempDirectory folder;
    const std::string in = folder.Write(inputName, input);
    const std::string out = folder.PathOf("out");
    const std::string messages = folder.PathOf("messages");
    // "-f": no question; "-": the result to standard output.
    const ChildProcessResult result = RunChildProcess({program, "-f", in, "-"}, out, messages);
    output = fs::exists(out) ? ReadFileBytes(out) : std::string();
    error = fs::exists(messages) ? ReadFileBytes(messages) : std::string();
    if (!result.started) {
        error = result.error;
        return false;
    }
    if (result.exitStatus != 0) {
        error = program + " ended with " + std::to_string(result.exitStatus) + ": " + error;
        return false;
    }
    return true;
}

bool RnxcmpTools::Restore(const std::string& compact, std::string& rinex, std::string& error) const {
    return Run(crx2rnx_, compact, "test.crx", rinex, error);
}

bool RnxcmpTools::Compress(const std::string& rinex, std::string& compact, std::string& error) const {
    return Run(rnx2crx_, rinex, "test.rnx", compact, error);
}

std::string RnxcmpComparable(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        const bool lineEnd = end != std::string::npos;
        if (!lineEnd) end = text.size();
        size_t last = end;
        if (last > at && text[last - 1] == '\r') --last;
        while (last > at && text[last - 1] == ' ') --last;
        out.append(text, at, last - at);
        if (lineEnd) out += '\n';
        at = end + 1;
    }
    return out;
}

namespace {

// The first line where the two texts differ, or empty.
std::string FirstDifferentLine(const std::string& expected, const std::string& actual) {
    size_t a = 0, b = 0;
    for (int line = 1; a < expected.size() || b < actual.size(); ++line) {
        const size_t endA = std::min(expected.find('\n', a), expected.size());
        const size_t endB = std::min(actual.find('\n', b), actual.size());
        if (expected.compare(a, endA - a, actual, b, endB - b) != 0)
            return "line " + std::to_string(line) + ": '" + expected.substr(a, endA - a) +
                   "' came back as '" + actual.substr(b, endB - b) + "'";
        a = endA + 1;
        b = endB + 1;
    }
    return "";
}

}  // namespace

std::string RnxcmpDisagreement(const std::string& rinex, const std::string& compact) {
    const RnxcmpTools& tools = RnxcmpTools::Get();
    const std::string expected = RnxcmpComparable(rinex);
    std::string restored, error;
    if (!tools.Restore(compact, restored, error)) return "crx2rnx: " + error;
    if (!error.empty()) return "crx2rnx had messages: " + error;
    if (std::string difference = FirstDifferentLine(expected, RnxcmpComparable(restored));
        !difference.empty())
        return "crx2rnx of our compact text, " + difference;
    std::string theirs;
    if (!tools.Compress(rinex, theirs, error)) return "rnx2crx: " + error;
    if (!DecodeCompactRinex(theirs, restored, error)) return "our decoder of rnx2crx's text: " + error;
    if (std::string difference = FirstDifferentLine(expected, RnxcmpComparable(restored));
        !difference.empty())
        return "our decoder of rnx2crx's text, " + difference;
    return "";
}

std::string RnxcmpDisagreementOfConversions(
    const std::function<RinexJobParams(const TempDirectory&)>& makeJob) {
    const std::string rinex = Rinex305ObservationFile(makeJob, false);
    std::string compact = Rinex305ObservationFile(makeJob, true);
    if (compact.find("CRINEX VERS   / TYPE") == std::string::npos)
        return "the compact conversion wrote no .crx";
    // The two conversions may have run in different seconds: the compact file takes the plain
    // one's creation date.
    const char* const label = "PGM / RUN BY / DATE";
    const size_t plainDate = rinex.find(label);
    const size_t compactDate = compact.find(label);
    if (plainDate == std::string::npos || plainDate < 20 || compactDate == std::string::npos ||
        compactDate < 20)
        return "no creation date";
    compact.replace(compactDate - 20, 20, rinex, plainDate - 20, 20);
    return RnxcmpDisagreement(rinex, compact);
}
