#include "converter/BatchRequest.h"

#include <cerrno>
#include <cstring>

#include "converter/BatchConsoleReporter.h"
#include "logtools/rinex/obsforge/BatchPaths.h"
#include "converter/BatchSettings.h"
#include "logtools/rinex/obsforge/ObsforgeRinexPolicy.h"
#include "converter/ObsforgeShellCommandLine.h"

BatchRequest ShellFormBatchRequest(const ObsforgeShellCommandLine& line) {
    BatchRequest request;
    request.paths = line.logs;
    request.outputDirectoryGiven = !line.outputDirectory.empty();
    request.outputDirectory =
        WithTrailingSeparator(request.outputDirectoryGiven ? line.outputDirectory : ".");
    request.hasSettingsFile = line.hasSettingsFile;
    request.settingsFile = line.settingsFile;
    request.shellForm = true;
    request.version = line.version;
    request.shortNames = line.shortNames;
    request.hatanaka = line.hatanaka;
    request.gzip = line.gzip;
    return request;
}

bool BuildBatchJob(const BatchRequest& request, RinexJobParams& job, bool& titleAsMarkerName,
                   BatchConsoleReporter& console) {
    job.program = ObsforgeRinexProgram();
    job.outputDirectory = request.outputDirectory;

    BatchSettings settings(
        job, request.shellForm ? BatchSettingsReading::kStrict : BatchSettingsReading::kLenient);
    if (request.hasSettingsFile && !settings.ReadFile(request.settingsFile)) {
        if (request.shellForm) {
            console.Failure("cannot read the settings file " + request.settingsFile + ": " +
                            std::strerror(errno));
            return false;
        }
        console.Failure("Unable to Open -C parameter: " + request.settingsFile);
    }
    for (const std::string& refusal : settings.Refusals()) console.Failure(refusal);
    if (request.shellForm && !settings.Refusals().empty()) {
        console.Failure("nothing converted: mend the settings file " + request.settingsFile);
        return false;
    }
    if (request.outputDirectoryGiven) job.outputDirectory = request.outputDirectory;
    if (request.version) ApplyRinexVersionChoice(*request.version, job);
    if (request.shortNames) job.style.shortNames = true;
    if (request.hatanaka) job.style.hatanaka = true;
    if (request.gzip) job.style.gzip = true;
    titleAsMarkerName = settings.UseInputFileAsMarkerName();
    return true;
}
