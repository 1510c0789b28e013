#include "converter/CObsforgeApp.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "converter/BatchConsoleReporter.h"
#include "converter/BatchOutputGuard.h"
#include "logtools/rinex/obsforge/BatchPaths.h"
#include "converter/BatchRequest.h"
#include "converter/BatchStopSignals.h"
#include "converter/CRinexCommandLineInfo.h"
#include "converter/ObsforgeConversionRunner.h"
#include "converter/ObsforgeShellCommandLine.h"
#include "converter/TextFileLines.h"
#include "logtools/rinex/RinexTypes.h"
#include "message/TextHelpers.h"
#include "platform/ProgramVersion.h"

namespace {

constexpr const char* kUsage =
    "Batch mode: obsforge -F <input list file> -D <output directory file> [-C <settings file>]";
constexpr const char* kNoDialog = "The Obsforge dialog is not available in this build.";

// "-C", "/C" or "/c": the list form's spelling of the settings switch.
bool HasListFormSettingsSwitch(int argc, const char* const argv[]) {
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i] == nullptr ? std::string() : std::string(argv[i]);
        if (argument == "-C" || argument == "/C" || argument == "/c") return true;
    }
    return false;
}

// The log opened for binary reading, or null with the reason in errno. A folder opens on Linux
// but cannot be read; a path with a NUL byte would name another file.
FILE* OpenInputFile(const std::string& path) {
    if (path.find('\0') != std::string::npos) {
        errno = EINVAL;
        return nullptr;
    }
    FILE* input = std::fopen(path.c_str(), "rb");
    struct stat status {};
    if (input != nullptr && fstat(fileno(input), &status) == 0 && S_ISDIR(status.st_mode)) {
        std::fclose(input);
        errno = EISDIR;
        return nullptr;
    }
    return input;
}

}  // namespace

int CObsforgeApp::Run(int argc, const char* const argv[], std::ostream& out, std::ostream& err) {
    CRinexCommandLineInfo info;
    info.ParseCommandLine(argc, argv);
    BatchConsoleReporter console(out);
    if (argc <= 1) {
        // Without arguments the program opens its dialog; only a build without it comes here.
        console.Message(kNoDialog);
        console.Message(kUsage);
        return kExitUsage;
    }
    if (!info.hasInputList && !info.hasOutputDirFile) {
        const ObsforgeShellCommandLine line = ObsforgeShellCommandLine::Parse(argc, argv);
        // The list form's -C with nothing else is its switches left incomplete: their message. The
        // shell's own -c without a log is the shell form's mistake.
        const bool listSettingsAlone = HasListFormSettingsSwitch(argc, argv) &&
                                       line.action == ObsforgeShellCommandLine::Action::kMistake &&
                                       line.logs.empty() && line.outputDirectory.empty();
        if (!listSettingsAlone) {
            BatchConsoleReporter shellConsole(out, err, "obsforge: ");
            return RunShellForm(line, shellConsole, out, err);
        }
    }
    if (!info.hasInputList) {
        console.Message("Missing -F parameter: no input list file given.");
        console.Message(kUsage);
        return kExitUsage;
    }
    if (!info.hasOutputDirFile) {
        console.Message("Missing -D parameter: no output directory file given.");
        console.Message(kUsage);
        return kExitUsage;
    }
    return RunBatch(info, console);
}

int CObsforgeApp::RunBatch(const CRinexCommandLineInfo& info, BatchConsoleReporter& console) {
    BatchRequest request;
    if (!ReadTextFileLines(info.inputList, request.paths)) {
        console.Message("Unable to open -F parameter: " + info.inputList);
        return kExitFailure;
    }
    if (request.paths.empty() || request.paths.front().empty()) {
        console.Message("No File Entries found in -F parameter: " + info.inputList);
        return kExitFailure;
    }
    request.listFile = info.inputList;

    std::vector<std::string> directoryLines;
    if (!ReadTextFileLines(info.outputDirFile, directoryLines)) {
        console.Message("Unable to open -D parameter: " + info.outputDirFile);
        return kExitFailure;
    }
    if (directoryLines.empty() || directoryLines.front().empty()) {
        console.Message("No File Entries found in -D parameter: " + info.outputDirFile);
        return kExitFailure;
    }
    request.outputDirectory = WithTrailingSeparator(directoryLines.front());
    request.hasSettingsFile = info.hasSettingsFile;
    request.settingsFile = info.settingsFile;
    return ConvertFiles(request, console);
}

int CObsforgeApp::RunShellForm(const ObsforgeShellCommandLine& line, BatchConsoleReporter& console,
                               std::ostream& out, std::ostream& err) {
    switch (line.action) {
        case ObsforgeShellCommandLine::Action::kHelp:
            console.Message(ObsforgeUsageText());
            return kExitSuccess;
        case ObsforgeShellCommandLine::Action::kVersion:
            console.Message(std::string("obsforge ") + kProgramVersion);
            return kExitSuccess;
        case ObsforgeShellCommandLine::Action::kMistake:
            err << "obsforge: " << line.mistake << '\n';
            if (line.mistakeShowsUsage) {
                err << ObsforgeUsageText();
            } else {
                err << "Try 'obsforge --help' for more information.\n";
            }
            err.flush();
            return kExitUsage;
        case ObsforgeShellCommandLine::Action::kDialog:
            if (!startDialog_) {
                console.Failure(kNoDialog);
                return kExitUsage;
            }
            return startDialog_(line.logs);
        case ObsforgeShellCommandLine::Action::kQualityCheck:
            if (!checkQuality_) {
                console.Failure("The quality check is not available in this build.");
                return kExitUsage;
            }
            return checkQuality_(line, out, err);
        case ObsforgeShellCommandLine::Action::kConvert:
            break;
    }
    return ConvertFiles(ShellFormBatchRequest(line), console);
}

int CObsforgeApp::ConvertFiles(const BatchRequest& request, BatchConsoleReporter& console) {
    RinexJobParams job;
    bool titleAsMarkerName = false;
    if (!BuildBatchJob(request, job, titleAsMarkerName, console)) return kExitUsage;

    BatchStopSignals stopSignals;
    if (!stopSignals.Error().empty()) console.Failure(stopSignals.Error());
    ObsforgeConversionRunner runner(router_, console);
    runner.StopWhen(&stopSignals.StopFlag());
    BatchOutputGuard guard(job.outputDirectory);
    int listed = 0;
    int converted = 0;
    for (size_t line = 0; line < request.paths.size() && stopSignals.Signal() == 0; ++line) {
        const std::string& path = request.paths[line];
        if (path.empty() && !request.listFile.empty()) {
            console.Message(FormatString("Skipping empty line %zu of -F parameter: ", line + 1) +
                            request.listFile);
            continue;
        }
        ++listed;
        if (ConvertListedFile(path, titleAsMarkerName, request.shellForm, job, runner, guard, console)) {
            ++converted;
        }
    }
    if (const int signal = stopSignals.Signal(); signal != 0) {
        console.Message(FormatString("Stopped by signal %d after converting %d of %d listed files.", signal,
                                     converted, listed));
        return kExitSignalBase + signal;
    }
    console.Message(FormatString("Converted %d of %d listed files.", converted, listed));
    return listed > 0 && converted == listed ? kExitSuccess : kExitFailure;
}

bool CObsforgeApp::ConvertListedFile(const std::string& path, bool titleAsMarkerName, bool portableNames,
                                     RinexJobParams& job, ObsforgeConversionRunner& runner,
                                     BatchOutputGuard& guard, BatchConsoleReporter& console) {
    job.inputTitle = InputFileTitle(path);
    if (titleAsMarkerName && job.inputTitle.size() <= kRinexMarkerNameLength) job.markerName = job.inputTitle;
    console.Message("Converting " + path);

    FILE* input = OpenInputFile(path);
    if (input == nullptr) {
        console.Failure("Unable to open input file: " + path + ": " + std::strerror(errno));
        return false;
    }
    std::string workDirectory;
    std::string error;
    if (!guard.BeginFile(workDirectory, error)) {
        std::fclose(input);
        console.Failure(error);
        return false;
    }

    RinexJobParams conversion = job;
    conversion.input = input;
    conversion.outputDirectory = workDirectory;
    // The output files are named after the title's first characters.
    if (portableNames) conversion.inputTitle = PortableFileName(job.inputTitle);
    runner.StartConversion(conversion);
    const int result = runner.WaitForResult();
    if (result == RINEX_RESULT_CANCELLED) {
        // Only a stop signal cancels a batch conversion: nothing of it is kept.
        if (!guard.DiscardFile(error)) console.Failure(error);
        console.Message("Stopped converting " + path + "; its unfinished output was removed.");
        return false;
    }

    std::vector<std::string> refused;
    const bool moved = guard.FinishFile(refused, error);
    for (const std::string& file : refused) {
        console.Failure("Output file already written in this run, not replaced: " + file);
    }
    if (!moved) console.Failure(error);
    const bool done = result == RINEX_RESULT_FILE_DONE && refused.empty() && moved;
    if (done) console.Message("Converted " + path);
    return done;
}
