#pragma once
// The data-parsing tool's worker: dumps a log to one text file per ticked row of the handler
// table, or scans it for the time span of each ticked row, on an owned worker. One run at a
// time: a start while a run goes on is refused. Start and Wait belong to the owner's thread; Cancel
// and IsRunning are safe from any thread. Finished is the run's last report: made once the run is
// over, so the owner may start the next run as soon as it has it. A fault inside a run ends that run only: it
// is reported as a notice, the run's files are closed and the worker can start again.

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "logtools/dump/DumpHandlerTable.h"
#include "logtools/dump/DumpJob.h"
#include "logtools/dump/DumpOutputFiles.h"
#include "logtools/dump/DumpReporter.h"
#include "platform/OwnedWorker.h"

enum class DumpStartResult {
    kStarted,
    kBusy,         // a run is still going on
    kNoInputFile,  // the tool shows kChooseInputFileText
    kNoThread,     // the system gave no thread; the worker stays idle
};

class DumpWorker {
  public:
    // The router is the owner's thread's; both outlive the worker.
    DumpWorker(MessageRouter& router, DumpReporter& reporter) : reporter_(reporter), worker_(router) {}
    ~DumpWorker();  // cancels a run and waits for it
    DumpWorker(const DumpWorker&) = delete;
    DumpWorker& operator=(const DumpWorker&) = delete;

    // The rows of the tool's list. Their names and sub-ids never change, so the owner may read
    // them while a run goes on.
    const DumpHandlerTable& Table() const { return table_; }

    DumpStartResult StartDump(DumpJob job);
    // Rows other than the ASCII row are scanned; the filters of a dump play no part.
    DumpStartResult StartScan(std::filesystem::path logPath, std::vector<int> rows);
    // Ends the run after the current DumpNext call or chunk; no further rows are processed.
    void Cancel() { cancel_ = true; }
    // Waits for the current run to end.
    void Wait();
    bool IsRunning() const { return worker_.IsRunning(); }
    // Handed to the worker: runs on its thread as each run winds down (OwnedWorker).
    void SetWindDownObserver(std::function<void()> observer) {
        worker_.SetWindDownObserver(std::move(observer));
    }

  private:
    DumpStartResult Launch(const std::filesystem::path& logPath, std::function<void()> run);
    // Runs one dump or scan; an exception out of it becomes a notice.
    void RunGuarded(const std::function<void()>& run);
    void RunDump(const DumpJob& job);
    void RunScan(const std::filesystem::path& logPath, const std::vector<int>& rows);
    // Dumps one row into its files; false ends the run.
    bool DumpRow(const DumpJob& job, const std::string& name, const std::string& subId);
    bool DumpWithHandler(DumpMessageHandler& handler, const DumpJob& job, const std::string& name,
                         const std::string& subId, FILE* log, DumpOutputFiles& outputs);
    void ReportOutputFailure(const DumpOutputFiles& outputs);
    void ReportPath(const char* format, const std::filesystem::path& path);

    DumpReporter& reporter_;
    DumpHandlerTable table_;
    std::atomic<bool> cancel_{false};
    // Last: the run ends before what it uses goes away.
    OwnedWorker worker_;
};
