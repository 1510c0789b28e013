#pragma once
// What one batch converts, and where, from either form of the command line, and the one job record
// it converts with.

#include <optional>
#include <string>
#include <vector>

#include "logtools/rinex/RinexTypes.h"
#include "logtools/rinex/RinexVersionChoice.h"

class BatchConsoleReporter;
struct ObsforgeShellCommandLine;

struct BatchRequest {
    std::vector<std::string> paths;
    std::string listFile;               // the -F file, named for a skipped empty line; empty: none
    std::string outputDirectory;        // with its trailing separator
    bool outputDirectoryGiven = false;  // on the command line: the settings' folder does not replace it
    bool hasSettingsFile = false;
    std::string settingsFile;
    // The shell's form: a settings file that cannot be read or holds a mistake converts nothing,
    // and the output names are made portable.
    bool shellForm = false;
    // The command line's choices, over the settings file's.
    std::optional<RinexVersionChoice> version;
    bool shortNames = false;
    bool hatanaka = false;
    bool gzip = false;
};

// The request of the shell form's command line: its logs, into its folder or the current one.
BatchRequest ShellFormBatchRequest(const ObsforgeShellCommandLine& line);

// The batch's job from the settings file, then the command line; the settings' refusals told to
// the console. False when the batch must not run: in the shell's form, a settings file that cannot
// be read or holds a refused line.
bool BuildBatchJob(const BatchRequest& request, RinexJobParams& job, bool& titleAsMarkerName,
                   BatchConsoleReporter& console);
