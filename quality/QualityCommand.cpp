/*
 * Runs the quality check from the command line. It builds the options from the parsed line, lets a
 * caught stop signal end the check through the stop hook, and maps the outcome to an exit status.
 * A caught signal wins over any result. On success the JSON file, when one is asked for, is
 * written before the summary is printed, so a write failure prints no summary.
 */
#include "quality/QualityCommand.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "converter/BatchStopSignals.h"
#include "converter/CObsforgeApp.h"
#include "converter/ObsforgeShellCommandLine.h"
#include "quality/QualityCheck.h"

namespace {

// Writes the text into the file whole; false with the reason in error.
bool WriteTextFile(const std::string& path, const std::string& text, std::string& error) {
    // The FILE is closed by fclose when the pointer leaves scope, on failure too.
    const std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "w"), std::fclose);
    // A short write and a failed flush both count as failure; errno then gives the reason.
    if (!file || std::fwrite(text.data(), 1, text.size(), file.get()) != text.size() ||
        std::fflush(file.get()) != 0) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace

int RunQualityCommand(const ObsforgeShellCommandLine& line, std::ostream& out, std::ostream& err) {
    BatchStopSignals stopSignals;
    // A failure to set up the stop signals is reported, and the check still runs.
    if (!stopSignals.Error().empty()) err << "obsforge: " << stopSignals.Error() << '\n';
    QualityOptions options;
    options.file = line.qualityFile;
    options.navFiles = line.navFiles;
    options.elevationMaskDeg = line.elevationMaskDeg;
    QualityRunHooks hooks;
    hooks.stopAsked = [&stopSignals] { return stopSignals.StopFlag().load(); };
    QualityReport report;
    std::string error;
    const bool checked = RunQualityCheck(options, hooks, report, error);
    // Checked before the result, even when the check finished; the status is kExitSignalBase plus
    // the signal number.
    if (const int signal = stopSignals.Signal(); signal != 0) {
        err << "obsforge: stopped by signal " << signal << " while checking " << line.qualityFile << '\n';
        return CObsforgeApp::kExitSignalBase + signal;
    }
    if (!checked) {
        err << "obsforge: " << error << '\n';
        return CObsforgeApp::kExitFailure;
    }
    if (!line.jsonFile.empty() && !WriteTextFile(line.jsonFile, QualityJson(report), error)) {
        err << "obsforge: cannot write " << line.jsonFile << ": " << error << '\n';
        return CObsforgeApp::kExitFailure;
    }
    out << QualitySummaryText(report);
    out.flush();
    return CObsforgeApp::kExitSuccess;
}
