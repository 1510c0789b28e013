/*
 * Turns the live RINEX options and a log path into the output folder and the obsforge job that
 * converts that log, always at RINEX 3.05.
 */
#include "liverinex/LiveRinexOptions.h"

#include "logtools/rinex/RinexVersionChoice.h"
#include "logtools/rinex/obsforge/BatchPaths.h"
#include "logtools/rinex/obsforge/ObsforgeRinexPolicy.h"

std::filesystem::path LiveRinexFolder(const LiveRinexOptions& options, const std::filesystem::path& log) {
    // An empty directory means beside the log; a bare file name has an empty parent path.
    return options.directory.empty() ? log.parent_path() : options.directory;
}

RinexJobParams LiveRinexJob(const LiveRinexOptions& options, const std::filesystem::path& log,
                            const std::filesystem::path& folder, FILE* input) {
    RinexJobParams job;
    job.program = ObsforgeRinexProgram();
    ApplyRinexVersionChoice(RinexVersionChoice::k305, job);
    job.style.hatanaka = options.compact;
    job.style.gzip = options.gzip;
    // ConvertLogIntoFolder replaces this with its own work folder before the job runs.
    job.outputDirectory = WithTrailingSeparator(folder.string());
    // As the shell form of obsforge names its output.
    job.inputTitle = PortableFileName(InputFileTitle(log.string()));
    // The job takes over the open file, so the caller must not close it.
    job.input = input;
    return job;
}
