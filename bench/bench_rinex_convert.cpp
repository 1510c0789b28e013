// An hour and a day of 1 Hz data from 10 satellites (the fixture's real epochs repeated with
// advancing time): the conversion's time against rtklib's convbin rewriting our observation file,
// and the conversion's peak memory, for each log. Then obsforge as users run it, a whole process in
// batch mode, alternated with convbin reading obsforge's own output, and its peak memory for an
// hour, a day and three days. Last, the output styles on the day's log: RINEX 3.05 against 2.11,
// and 3.05 as Compact RINEX gzipped against plain 3.05, with each one's peak memory; and the sizes
// of our .crx and .crx.gz against RNXCMP's rnx2crx (and "gzip -6") of our .rnx of the same log,
// when RNXCMP's sources are at hand (see tests/support/rinex/RnxcmpTools.h).
//
// Run as "bench_rinex_convert --convert-only <log> <output folder> [--rinex 3.05] [--crx] [--gzip]"
// it converts once and exits with 0 on success; the benchmark starts itself that way to measure a
// fresh process's memory. With "--styles-only" it runs the comparison of the styles alone. With
// "--against OBSFORGE" it runs this build's obsforge and the one named (another commit's build)
// alternately on the day's log, in RINEX 2.10, 2.11 and 3.05, and says whether their files are alike.
// With "--io-floor [OBSFORGE...]" it times obsforge on the day's log against the I/O floor, whole
// processes all: "cat" of the log to /dev/null plus "dd" writing the output's size through the page
// cache, for RINEX 3.05, 2.11 and 3.05 --crx --gzip (and other builds' obsforge, when named),
// with each one's peak memory.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "bench/BenchFigures.h"
#include "bench/BenchFixtureLog.h"
#include "logtools/rinex/RinexControl.h"
#include "logtools/rinex/RinexEngine.h"
#include "logtools/rinex/RinexReporter.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/rinex/RnxcmpTools.h"

namespace fs = std::filesystem;

namespace {

constexpr int kDaySeconds = 86400;
constexpr int kHourSeconds = 3600;
constexpr int kSatellites = 10;
constexpr int kObsforgePairs = 3;

// The fixture log covering the seconds at 1 Hz with kSatellites satellites in every epoch.
fs::path MakeLog(int seconds) {
    return MakeBenchFixtureLog("day" + std::to_string(seconds) + ".log", seconds, kSatellites);
}

// An output style: its name in the figures, and its command-line switches.
struct Style {
    const char* name;
    std::vector<std::string> switches;
};
const Style kRinex211{"2.11", {}};
const Style kRinex211Switch{"2.11", {"--rinex", "2.11"}};
const Style kRinex305{"3.05", {"--rinex", "3.05"}};
const Style kRinex305CrxGzip{"3.05 --crx --gzip", {"--rinex", "3.05", "--crx", "--gzip"}};
const Style kRinex211CrxGzip{"2.11 --crx --gzip", {"--crx", "--gzip"}};

RinexOutputStyle StyleFromSwitches(const std::vector<std::string>& switches) {
    RinexOutputStyle style;
    for (size_t i = 0; i < switches.size(); ++i) {
        if (switches[i] == "--rinex" && i + 1 < switches.size()) style.rinex305 = switches[++i] == "3.05";
        if (switches[i] == "--crx") style.hatanaka = true;
        if (switches[i] == "--gzip") style.gzip = true;
    }
    return style;
}

int Convert(const fs::path& log, const fs::path& outputFolder, const RinexOutputStyle& style = {}) {
    fs::create_directories(outputFolder);
    RinexJobParams params;
    params.style = style;
    params.input = std::fopen(log.c_str(), "rb");
    if (params.input == nullptr) return RINEX_RESULT_SCREEN_VALUES;
    params.outputDirectory = outputFolder.string() + "/";
    params.inputTitle = "site";
    params.markerName = "BENCH";
    QuietRinexReporter reporter;
    RinexControl control;
    return ConvertLogToRinex(params, reporter, control);
}

// The observation file the conversion wrote into the folder.
fs::path ObsFile(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > 1 && name.back() == 'O') return entry.path();
    }
    throw std::runtime_error("no observation file in " + folder.string());
}

struct Figures {
    double convertSeconds = 0.0;
    double convbinSeconds = 0.0;
};
// Best times by log name.
std::map<std::string, Figures> g_best;

void KeepBest(double& best, double seconds) {
    if (best == 0.0 || seconds < best) best = seconds;
}

// The folder a log's conversion writes into.
fs::path EngineFolder(const std::string& name) { return BenchWorkFolder() / ("engine-" + name); }

void BM_Convert(benchmark::State& state, const std::string& name, const fs::path& log) {
    const fs::path out = EngineFolder(name);
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        const int result = Convert(log, out);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        if (result != RINEX_RESULT_COMPLETED) {
            state.SkipWithError("conversion failed");
            return;
        }
        state.SetIterationTime(seconds);
        KeepBest(g_best[name].convertSeconds, seconds);
    }
    state.counters["bytes/s"] = benchmark::Counter(static_cast<double>(fs::file_size(log)),
                                                   benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Convbin(benchmark::State& state, const std::string& name) {
    const fs::path obs = ObsFile(EngineFolder(name));
    const fs::path other = BenchWorkFolder() / ("convbin-" + name + ".obs");
    for (auto _ : state) {
        const ChildProcessResult run =
            RunChildProcess({"convbin", "-r", "rinex", "-v", "2.11", "-o", other.string(), obs.string()});
        if (!run.started || run.exitStatus != 0) {
            state.SkipWithError(("convbin: " + (run.error.empty() ? std::string("failed") : run.error) +
                                 " (scripts/install-deps.sh installs rtklib)")
                                    .c_str());
            return;
        }
        state.SetIterationTime(run.seconds);
        KeepBest(g_best[name].convbinSeconds, run.seconds);
    }
}

// A command's own peak resident memory, as GNU time reads it. The peak wait4 gives for a child of
// this process starts at this process's own: a spawned child shares its parent's memory until it
// execs, and exec keeps the larger peak.
long PeakResidentKb(std::vector<std::string> command) {
    const fs::path report = BenchWorkFolder() / "peak.kb";
    command.insert(command.begin(), {"/usr/bin/time", "-f", "%M", "-o", report.string()});
    const ChildProcessResult run = RunChildProcess(command);
    if (!run.started || run.exitStatus != 0)
        throw std::runtime_error(command[5] + " under /usr/bin/time failed: " + run.error);
    long kb = 0;
    if (!(std::ifstream(report) >> kb)) throw std::runtime_error("no peak memory in " + report.string());
    return kb;
}

// Peak resident memory of a fresh process converting the log.
long ConversionPeakKb(const fs::path& log, const std::string& folderName, const Style& style = kRinex211) {
    std::vector<std::string> command = {fs::read_symlink("/proc/self/exe").string(), "--convert-only",
                                        log.string(), (BenchWorkFolder() / folderName).string()};
    command.insert(command.end(), style.switches.begin(), style.switches.end());
    return PeakResidentKb(command);
}

// Best time of a style's conversion of the log, over a few runs.
double BestStyleSeconds(const fs::path& log, const Style& style) {
    double best = 0.0;
    for (int run = 0; run < 3; ++run) {
        const auto begin = std::chrono::steady_clock::now();
        if (Convert(log, BenchWorkFolder() / "styles", StyleFromSwitches(style.switches)) !=
            RINEX_RESULT_COMPLETED)
            throw std::runtime_error(std::string("conversion failed: ") + style.name);
        KeepBest(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
    }
    return best;
}

// Whether this build writes RINEX 3.05 when asked (the first line of the observation file).
bool Writes305(const fs::path& log) {
    const fs::path out = BenchWorkFolder() / "probe-305";
    fs::remove_all(out);
    if (Convert(log, out, StyleFromSwitches(kRinex305.switches)) != RINEX_RESULT_COMPLETED) return false;
    for (const auto& entry : fs::directory_iterator(out)) {
        std::ifstream file(entry.path());
        std::string first;
        if (std::getline(file, first) && first.find("OBSERVATION DATA") != std::string::npos)
            return first.find("3.05") != std::string::npos;
    }
    return false;
}

// The styles' times and peak memory on the log; the ratios the targets are set on.
void CompareStyles(const std::string& name, const fs::path& log, const fs::path& hourLog) {
    const bool rinex3 = Writes305(log);
    if (!rinex3) std::printf("this build writes no RINEX 3.05: compression is measured on 2.11\n");
    const Style& plain = rinex3 ? kRinex305 : kRinex211;
    const Style& packed = rinex3 ? kRinex305CrxGzip : kRinex211CrxGzip;
    std::vector<const Style*> styles = {&kRinex211};
    if (rinex3) styles.push_back(&kRinex305);
    styles.push_back(&packed);
    std::map<std::string, double> seconds;
    for (const Style* style : styles) {
        seconds[style->name] = BestStyleSeconds(log, *style);
        std::printf("%s log, %s: %.3f s, peak memory %ld kB (1 h log: %ld kB)\n", name.c_str(), style->name,
                    seconds[style->name], ConversionPeakKb(log, "memory-style", *style),
                    ConversionPeakKb(hourLog, "memory-style", *style));
    }
    if (rinex3) std::printf("3.05 / 2.11 = %.2f (target <= 1.5)\n", seconds["3.05"] / seconds["2.11"]);
    std::printf("%s / %s = %.2f (target <= 2)\n", packed.name, plain.name,
                seconds[packed.name] / seconds[plain.name]);
}

// The observation file ("..._MO...") of a 3.05 style's conversion of the log.
fs::path Obs305File(const fs::path& log, const Style& style, const std::string& folderName) {
    const fs::path out = BenchWorkFolder() / folderName;
    fs::remove_all(out);
    if (Convert(log, out, StyleFromSwitches(style.switches)) != RINEX_RESULT_COMPLETED)
        throw std::runtime_error(std::string("conversion failed: ") + style.name);
    for (const auto& entry : fs::directory_iterator(out)) {
        if (entry.path().filename().string().find("_MO.") != std::string::npos) return entry.path();
    }
    throw std::runtime_error("no observation file in " + out.string());
}

// Runs the command with its standard output into the file.
void RunInto(const std::vector<std::string>& command, const fs::path& output) {
    const fs::path messages = output.string() + ".messages";
    const ChildProcessResult run = RunChildProcess(command, output.string(), messages.string());
    if (!run.started || run.exitStatus != 0)
        throw std::runtime_error(command[0] + " failed: " + (run.error.empty() ? "exit status" : run.error));
}

// Our .crx and .crx.gz of the log against rnx2crx and "gzip -6" of our plain .rnx.
void CompareCompactSizes(const std::string& name, const fs::path& log) {
    const RnxcmpTools& rnxcmp = RnxcmpTools::Get();
    if (!rnxcmp.Available()) {
        std::printf("no comparison with rnx2crx: %s\n",
                    (rnxcmp.Missing().empty() ? rnxcmp.BuildError() : rnxcmp.Missing()).c_str());
        return;
    }
    const Style crx{"3.05 --crx", {"--rinex", "3.05", "--crx"}};
    const fs::path plain = Obs305File(log, kRinex305, "size-plain");
    const uintmax_t ours = fs::file_size(Obs305File(log, crx, "size-crx"));
    const uintmax_t oursGzip = fs::file_size(Obs305File(log, kRinex305CrxGzip, "size-crx-gz"));
    const fs::path theirs = BenchWorkFolder() / "size-rnx2crx.crx";
    RunInto({rnxcmp.Rnx2crx(), "-f", plain.string(), "-"}, theirs);
    const fs::path theirsGzip = BenchWorkFolder() / "size-rnx2crx.crx.gz";
    RunInto({"gzip", "-6", "-c", theirs.string()}, theirsGzip);
    std::printf("%s log, .rnx %.2f MB; .crx: ours %.2f MB, rnx2crx %.2f MB, ours / rnx2crx = %.3f\n",
                name.c_str(), double(fs::file_size(plain)) / 1e6, double(ours) / 1e6,
                double(fs::file_size(theirs)) / 1e6, double(ours) / double(fs::file_size(theirs)));
    std::printf("%s log, .crx.gz: ours %.2f MB, rnx2crx | gzip -6 %.2f MB, ours / theirs = %.3f (target <= 1)\n",
                name.c_str(), double(oursGzip) / 1e6, double(fs::file_size(theirsGzip)) / 1e6,
                double(oursGzip) / double(fs::file_size(theirsGzip)));
}

// The command line that runs obsforge in batch mode on the log, writing into the folder.
std::vector<std::string> ObsforgeCommand(const fs::path& log, const fs::path& outputFolder) {
    fs::remove_all(outputFolder);
    fs::create_directories(outputFolder);
    const fs::path list = outputFolder.string() + ".list";
    const fs::path dir = outputFolder.string() + ".dir";
    std::ofstream(list) << log.string() << "\r\n";
    std::ofstream(dir) << outputFolder.string() << "\r\n";
    return {OBSFORGE_BINARY, "-F", list.string(), "-D", dir.string()};
}

// Runs obsforge in batch mode on the log, writing into the folder; its figures.
ChildProcessResult RunObsforge(const fs::path& log, const fs::path& outputFolder) {
    const ChildProcessResult run = RunChildProcess(ObsforgeCommand(log, outputFolder));
    if (!run.started || run.exitStatus != 0)
        throw std::runtime_error("obsforge failed: " +
                                 (run.error.empty() ? std::string("exit status") : run.error));
    return run;
}

double RunConvbin(const fs::path& obs, const fs::path& output) {
    const ChildProcessResult run =
        RunChildProcess({"convbin", "-r", "rinex", "-v", "2.11", "-o", output.string(), obs.string()});
    if (!run.started || run.exitStatus != 0)
        throw std::runtime_error("convbin failed (scripts/install-deps.sh installs rtklib)");
    return run.seconds;
}

// Pairs of whole processes, obsforge then convbin on obsforge's output; prints each pair and the
// median of convbin / obsforge.
void CompareObsforgeWithConvbin(const std::string& name, const fs::path& log) {
    const fs::path out = BenchWorkFolder() / ("obsforge-" + name);
    std::vector<double> ratios;
    for (int pair = 0; pair < kObsforgePairs; ++pair) {
        const double obsforgeSeconds = RunObsforge(log, out).seconds;
        const double convbinSeconds =
            RunConvbin(ObsFile(out), BenchWorkFolder() / ("convbin-obsforge-" + name));
        ratios.push_back(convbinSeconds / obsforgeSeconds);
        std::printf("%s log, pair %d: obsforge %.3f s, convbin %.3f s, convbin / obsforge = %.2f\n",
                    name.c_str(), pair + 1, obsforgeSeconds, convbinSeconds, ratios.back());
    }
    std::sort(ratios.begin(), ratios.end());
    std::printf("%s log: median convbin / obsforge = %.2f\n", name.c_str(), ratios[ratios.size() / 2]);
}

// A file's bytes with its "PGM / RUN BY / DATE" line's date blanked: it says when the file was made.
std::string FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>{});
    const size_t label = bytes.find("PGM / RUN BY / DATE");
    if (label != std::string::npos) {
        const size_t newline = bytes.rfind('\n', label);
        const size_t line = newline == std::string::npos ? 0 : newline + 1;
        std::fill(bytes.begin() + std::ptrdiff_t(line), bytes.begin() + std::ptrdiff_t(label), ' ');
    }
    return bytes;
}

// "" when both folders hold the same files with the same bytes, else the first difference found.
std::string OutputDifference(const fs::path& ours, const fs::path& theirs) {
    size_t count = 0;
    for (const auto& entry : fs::directory_iterator(ours)) {
        const std::string file = entry.path().filename().string();
        if (!fs::exists(theirs / file)) return file + " only in this build's output";
        const std::string a = FileBytes(entry.path());
        const std::string b = FileBytes(theirs / file);
        if (a != b) {
            const size_t shorter = std::min(a.size(), b.size());
            const size_t at = size_t(
                std::mismatch(a.begin(), a.begin() + std::ptrdiff_t(shorter), b.begin()).first - a.begin());
            return file + " differs from byte " + std::to_string(at);
        }
        ++count;
    }
    if (count != size_t(std::distance(fs::directory_iterator(theirs), fs::directory_iterator())))
        return "the other build wrote more files";
    return "";
}

// An obsforge binary's run on the log with the output switches, writing into the folder; its time.
double RunObsforgeBinary(const std::string& binary, const fs::path& log, const fs::path& outputFolder,
                         const std::vector<std::string>& switches) {
    fs::remove_all(outputFolder);
    fs::create_directories(outputFolder);
    std::vector<std::string> command = {binary, "-o", outputFolder.string()};
    command.insert(command.end(), switches.begin(), switches.end());
    command.push_back(log.string());
    const ChildProcessResult run = RunChildProcess(command);
    if (!run.started || run.exitStatus != 0) throw std::runtime_error(binary + " failed on " + log.string());
    return run.seconds;
}

// This build's obsforge and another (an older commit's, to see a change's cost) alternately on the
// same log, in each output version: each run's time, the medians and whether the files are alike.
// Run pinned to one core (taskset) so the two share the same conditions.
void CompareWithOtherObsforge(const std::string& other, const std::string& name, const fs::path& log) {
    constexpr int kRuns = 11;
    const Style styles[] = {{"2.10", {}}, kRinex211Switch, kRinex305};
    for (const Style& style : styles) {
        const fs::path ours = BenchWorkFolder() / "obsforge-ours";
        const fs::path theirs = BenchWorkFolder() / "obsforge-other";
        std::vector<double> ourSeconds;
        std::vector<double> otherSeconds;
        for (int run = 0; run < kRuns; ++run) {
            // Alternate which goes first, so neither always finds the caches warm.
            if (run % 2 == 0) {
                ourSeconds.push_back(RunObsforgeBinary(OBSFORGE_BINARY, log, ours, style.switches));
                otherSeconds.push_back(RunObsforgeBinary(other, log, theirs, style.switches));
            } else {
                otherSeconds.push_back(RunObsforgeBinary(other, log, theirs, style.switches));
                ourSeconds.push_back(RunObsforgeBinary(OBSFORGE_BINARY, log, ours, style.switches));
            }
        }
        std::sort(ourSeconds.begin(), ourSeconds.end());
        std::sort(otherSeconds.begin(), otherSeconds.end());
        const double ourMedian = ourSeconds[kRuns / 2];
        const double otherMedian = otherSeconds[kRuns / 2];
        uintmax_t bytes = 0;
        for (const auto& entry : fs::directory_iterator(ours)) bytes += entry.file_size();
        const std::string difference = OutputDifference(ours, theirs);
        std::printf(
            "%s log, RINEX %s (%.1f MB written), %d runs each: median this build %.3f s (best %.3f), "
            "other %.3f s (best %.3f), this / other = %.3f; outputs %s\n",
            name.c_str(), style.name, double(bytes) / 1e6, kRuns, ourMedian, ourSeconds.front(), otherMedian,
            otherSeconds.front(), ourMedian / otherMedian,
            difference.empty() ? "byte for byte alike" : ("differ: " + difference).c_str());
    }
}

// The I/O floor of a conversion as whole processes: the time "cat" takes to read the log to
// /dev/null plus the time "dd" takes to write as many bytes as the output holds into a file (the
// page cache, as obsforge's output goes).
double IoFloorSeconds(const fs::path& log, uintmax_t outputBytes) {
    const ChildProcessResult read = RunChildProcess({"cat", log.string()}, "/dev/null");
    if (!read.started || read.exitStatus != 0) throw std::runtime_error("cat failed on " + log.string());
    constexpr uintmax_t kBlock = 1 << 20;
    const fs::path target = BenchWorkFolder() / "io-floor.out";
    fs::remove(target);
    const ChildProcessResult write =
        RunChildProcess({"dd", "if=/dev/zero", "of=" + target.string(), "bs=" + std::to_string(kBlock),
                         "count=" + std::to_string((outputBytes + kBlock - 1) / kBlock)});
    if (!write.started || write.exitStatus != 0) throw std::runtime_error("dd failed");
    return read.seconds + write.seconds;
}

uintmax_t FolderBytes(const fs::path& folder) {
    uintmax_t bytes = 0;
    for (const auto& entry : fs::directory_iterator(folder)) bytes += entry.file_size();
    return bytes;
}

// Obsforge (this build's, and the others named) against the I/O floor on the log, for each
// style: the medians of several rounds, each round running every build once with a floor beside
// it, all warm in the page cache; and each build's peak memory.
void CompareWithIoFloor(const std::vector<std::string>& others, const std::string& name, const fs::path& log) {
    constexpr int kRounds = 7;
    const Style styles[] = {kRinex305, kRinex211Switch, kRinex305CrxGzip};
    std::vector<std::string> binaries = {OBSFORGE_BINARY};
    binaries.insert(binaries.end(), others.begin(), others.end());
    std::map<std::string, double> plain305;
    for (const Style& style : styles) {
        const fs::path out = BenchWorkFolder() / "io-floor-obsforge";
        std::vector<uintmax_t> bytes;
        for (const std::string& binary : binaries) {
            RunObsforgeBinary(binary, log, out, style.switches);  // warms the caches
            bytes.push_back(FolderBytes(out));
        }
        std::vector<std::vector<double>> floors(binaries.size());
        std::vector<std::vector<double>> runs(binaries.size());
        for (int round = 0; round < kRounds; ++round) {
            for (size_t i = 0; i < binaries.size(); ++i) {
                // Rotate which goes first, so none always runs right after the floor's copies.
                const size_t b = (i + size_t(round)) % binaries.size();
                floors[b].push_back(IoFloorSeconds(log, bytes[b]));
                runs[b].push_back(RunObsforgeBinary(binaries[b], log, out, style.switches));
            }
        }
        for (size_t b = 0; b < binaries.size(); ++b) {
            const std::string& binary = binaries[b];
            const double floor = Percentile(floors[b], 0.5);
            const double seconds = Percentile(runs[b], 0.5);
            std::vector<std::string> command = {binary, "-o", out.string()};
            command.insert(command.end(), style.switches.begin(), style.switches.end());
            command.push_back(log.string());
            fs::remove_all(out);
            fs::create_directories(out);
            const long peakKb = PeakResidentKb(command);
            if (std::string(style.name) == kRinex305.name) plain305[binary] = seconds;
            // The best of each too: on a busy machine the medians carry the others' load.
            std::printf("%s log, RINEX %s, %s: %.2f MB written; median of %d: obsforge %.3f s, floor %.3f s, "
                        "obsforge / floor = %.2f (target <= 5); best: %.3f s, %.3f s, %.2f; peak memory %ld kB",
                        name.c_str(), style.name, binary == OBSFORGE_BINARY ? "this build" : binary.c_str(),
                        double(bytes[b]) / 1e6, kRounds, seconds, floor, seconds / floor, Percentile(runs[b], 0.0),
                        Percentile(floors[b], 0.0), Percentile(runs[b], 0.0) / Percentile(floors[b], 0.0), peakKb);
            if (plain305.count(binary) != 0 && std::string(style.name) == kRinex305CrxGzip.name)
                std::printf(", / plain 3.05 = %.2f (target <= 2)", seconds / plain305[binary]);
            std::printf("\n");
            std::fflush(stdout);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "--convert-only") == 0) {
        const RinexOutputStyle style = StyleFromSwitches(std::vector<std::string>(argv + 4, argv + argc));
        return Convert(argv[2], argv[3], style) == RINEX_RESULT_COMPLETED ? 0 : 1;
    }
    try {
        const std::pair<std::string, fs::path> logs[] = {{"1h", MakeLog(kHourSeconds)},
                                                         {"24h", MakeLog(kDaySeconds)}};
        if (argc == 3 && std::strcmp(argv[1], "--against") == 0) {
            CompareWithOtherObsforge(argv[2], logs[1].first, logs[1].second);
            return 0;
        }
        if (argc >= 2 && std::strcmp(argv[1], "--io-floor") == 0) {
            CompareWithIoFloor(std::vector<std::string>(argv + 2, argv + argc), logs[1].first, logs[1].second);
            return 0;
        }
        if (argc == 2 && std::strcmp(argv[1], "--styles-only") == 0) {
            CompareStyles(logs[1].first, logs[1].second, logs[0].second);
            CompareCompactSizes(logs[1].first, logs[1].second);
            return 0;
        }
        for (const auto& [name, log] : logs) {
            benchmark::RegisterBenchmark(("ConvertLogToRinex/" + name + "_1Hz_10sat").c_str(), BM_Convert,
                                         name, log)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(3);
            benchmark::RegisterBenchmark(("convbin_rinex_2.11/" + name + "_1Hz_10sat").c_str(), BM_Convbin,
                                         name)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(3);
        }
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();

        std::printf("\n");
        for (const auto& [name, log] : logs) {
            const Figures& best = g_best[name];
            if (best.convertSeconds > 0.0 && best.convbinSeconds > 0.0) {
                std::printf(
                    "%s log %.1f MB: conversion %.3f s, convbin %.3f s, convbin / conversion = %.2f\n",
                    name.c_str(), fs::file_size(log) / 1e6, best.convertSeconds, best.convbinSeconds,
                    best.convbinSeconds / best.convertSeconds);
            }
        }
        const long hourKb = ConversionPeakKb(logs[0].second, "memory-hour");
        const long dayKb = ConversionPeakKb(logs[1].second, "memory-day");
        std::printf("peak memory of the conversion: 1 h log %ld kB, 24 h log %ld kB\n", hourKb, dayKb);

        std::printf("\n");
        for (const auto& [name, log] : logs) CompareObsforgeWithConvbin(name, log);
        const fs::path threeDays = MakeLog(3 * kDaySeconds);
        std::printf("peak memory of obsforge: 1 h log %ld kB, 24 h log %ld kB, 72 h log %ld kB\n",
                    PeakResidentKb(ObsforgeCommand(logs[0].second, BenchWorkFolder() / "obsforge-memory")),
                    PeakResidentKb(ObsforgeCommand(logs[1].second, BenchWorkFolder() / "obsforge-memory")),
                    PeakResidentKb(ObsforgeCommand(threeDays, BenchWorkFolder() / "obsforge-memory")));

        std::printf("\n");
        CompareStyles(logs[1].first, logs[1].second, logs[0].second);
        CompareCompactSizes(logs[1].first, logs[1].second);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
