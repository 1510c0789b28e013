#pragma once
// Obsforge's start-up: reads the command line and, with -F and -D, converts the listed logs one
// after another in batch mode, writing its messages to the given stream. Without those switches
// it takes the shell's form, obsforge [-o DIR] [-c SETTINGS] LOG..., and converts the logs given
// as arguments the same way, its failures on the error stream; or, with --dialog, hands the logs
// to the window. No window is created here.

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "logtools/rinex/RinexTypes.h"
#include "platform/MessageRouter.h"

class BatchConsoleReporter;
struct BatchRequest;
class BatchOutputGuard;
class CRinexCommandLineInfo;
class ObsforgeConversionRunner;
struct ObsforgeShellCommandLine;

class CObsforgeApp {
  public:
    // Opens the window with the logs in its list; returns only when it cannot, with the exit status.
    using DialogStarter = std::function<int(const std::vector<std::string>& logs)>;
    // Runs the quality check the command line asks for, its summary on out and its failures on
    // err; the exit status.
    using QualityChecker =
        std::function<int(const ObsforgeShellCommandLine& line, std::ostream& out, std::ostream& err)>;

    // The router the conversions' threads are made with; it outlives the app. A run reports on the
    // conversion's own thread and never needs it delivered. Without a dialog starter --dialog is
    // refused; without a quality checker, --qc.
    explicit CObsforgeApp(MessageRouter& router, DialogStarter startDialog = nullptr,
                          QualityChecker checkQuality = nullptr)
        : router_(router), startDialog_(std::move(startDialog)), checkQuality_(std::move(checkQuality)) {}

    static constexpr int kExitSuccess = 0;
    static constexpr int kExitFailure = 1;  // a batch in which a file failed or none converted
    // No batch: a switch, its file or a log is missing; or the shell form's settings are wrong.
    static constexpr int kExitUsage = 2;
    // Stopped by SIGTERM or SIGINT: this plus the signal's number, as a shell reports it.
    static constexpr int kExitSignalBase = 128;

    // The whole run; the process's exit status. Success only when every listed file converted and
    // at least one was listed. SIGTERM or SIGINT during a batch stops it, its unfinished output
    // removed. What the run does goes to out; in the shell form its mistakes and failures to err.
    int Run(int argc, const char* const argv[], std::ostream& out, std::ostream& err);

  private:
    int RunBatch(const CRinexCommandLineInfo& info, BatchConsoleReporter& console);
    int RunShellForm(const ObsforgeShellCommandLine& line, BatchConsoleReporter& console, std::ostream& out,
                     std::ostream& err);
    int ConvertFiles(const BatchRequest& request, BatchConsoleReporter& console);
    // Converts one listed path with the batch's job record, which keeps the path's title (and
    // marker name); true when its files are written.
    bool ConvertListedFile(const std::string& path, bool titleAsMarkerName, bool portableNames,
                           RinexJobParams& job, ObsforgeConversionRunner& runner, BatchOutputGuard& guard,
                           BatchConsoleReporter& console);

    MessageRouter& router_;
    DialogStarter startDialog_;
    QualityChecker checkQuality_;
};
