#include "logtools/dump/DumpWorker.h"

#include <algorithm>
#include <exception>

#include "logtools/dump/DumpFileHandle.h"
#include "logtools/dump/DumpFileNames.h"
#include "logtools/dump/DumpHandlerRun.h"
#include "logtools/dump/DumpTexts.h"
#include "message/TextHelpers.h"

namespace {

bool IsTicked(const std::vector<int>& rows, int row) {
    return std::find(rows.begin(), rows.end(), row) != rows.end();
}

// The handler's settings for one row, from its defaults.
void Configure(DumpMessageHandler& handler, const DumpJob& job, const std::string& name) {
    handler.Reset();
    handler.SetMessageName(name);
    handler.SetMatlabFormat(job.matlab);
    if (job.timeStart > 0.0) handler.SetStartTime(job.timeStart);
    if (job.timeEnd > 0.0) handler.SetEndTime(job.timeEnd);
    if (job.interval > 0.0) handler.SetInterval(job.interval);
    if (name == "[PVT1B]") {
        handler.SetTruthPosition(job.truth.latitude, job.truth.longitude, job.truth.height);
    }
    handler.SetPrnFilter(&job.prnFilter);
}

}  // namespace

DumpWorker::~DumpWorker() {
    Cancel();
    Wait();
}

void DumpWorker::Wait() { worker_.Wait(); }

DumpStartResult DumpWorker::StartDump(DumpJob job) {
    const std::filesystem::path logPath = job.logPath;
    return Launch(logPath, [this, job = std::move(job)] { RunDump(job); });
}

DumpStartResult DumpWorker::StartScan(std::filesystem::path logPath, std::vector<int> rows) {
    const std::filesystem::path path = logPath;
    return Launch(path,
                  [this, logPath = std::move(logPath), rows = std::move(rows)] { RunScan(logPath, rows); });
}

DumpStartResult DumpWorker::Launch(const std::filesystem::path& logPath, std::function<void()> run) {
    if (IsRunning()) return DumpStartResult::kBusy;
    if (logPath.empty()) return DumpStartResult::kNoInputFile;
    cancel_ = false;
    const bool started = worker_.Start([this, run = std::move(run)](const Event&, WorkerReporter&) {
        RunGuarded(run);
        worker_.EndWith([this] { reporter_.Finished(); });
    });
    return started ? DumpStartResult::kStarted : DumpStartResult::kNoThread;
}

void DumpWorker::RunGuarded(const std::function<void()>& run) {
    // The files of the run are closed by their handles while the exception unwinds.
    try {
        run();
    } catch (const std::exception& error) {
        reporter_.Notice(FormatString(kRunFailedFormat, error.what()));
    } catch (...) {
        reporter_.Notice(FormatString(kRunFailedFormat, "unknown error"));
    }
}

void DumpWorker::RunDump(const DumpJob& job) {
    table_.GlonassChannels().Reset();  // each run learns the channels from its own log
    bool anyTicked = false;
    for (int row = 0; row < table_.RowCount() && !cancel_; ++row) {
        if (IsTicked(job.rows, row)) {
            anyTicked = true;
            std::string name = table_.Row(row).messageName;
            std::string subId = table_.Row(row).subId;
            if (row == DumpHandlerTable::kAsciiRow) {
                if (job.asciiMnemonic.empty()) {
                    reporter_.Notice(kEnterAsciiMnemonicText);
                    return;
                }
                name = BracketMnemonic(job.asciiMnemonic);
                subId.clear();
            }
            if (!DumpRow(job, name, subId)) return;
        }
        // After every row index, ticked or not.
        reporter_.Status(kDoneStatus);
    }
    if (!anyTicked) reporter_.Notice(kSelectDumpItemsText);
}

bool DumpWorker::DumpRow(const DumpJob& job, const std::string& name, const std::string& subId) {
    // The log first, so a log that does not open leaves no empty dump behind.
    UniqueFile log = OpenDumpFile(job.logPath, "rb");
    if (!log) {
        ReportPath(kOpenInputFailedFormat, job.logPath);
        return false;
    }
    const DumpFileNameParts parts{name, subId, job.timeStart, job.timeEnd};
    DumpOutputFiles outputs(
        [&](int fileNumber) { return MakeDumpFileName(job.logPath, parts, fileNumber, false); });
    if (!outputs.OpenNext()) {
        ReportOutputFailure(outputs);
        return false;
    }
    reporter_.Status(kDumpingStatus + name + " " + subId);

    DumpMessageHandler* handler = table_.FindDumpHandler(name, subId);
    if (handler == nullptr) {
        // The row's file stays empty and the run goes on.
        reporter_.Notice(kNoDumperText);
        if (outputs.Close()) return true;
        ReportOutputFailure(outputs);
        return false;
    }
    const bool dumped = DumpWithHandler(*handler, job, name, subId, log.get(), outputs);
    handler->SetPrnFilter(nullptr);  // the job's filter ends with the run
    return dumped;
}

bool DumpWorker::DumpWithHandler(DumpMessageHandler& handler, const DumpJob& job, const std::string& name,
                                 const std::string& subId, FILE* log, DumpOutputFiles& outputs) {
    Configure(handler, job, name);
    UniqueFile glonass;
    std::filesystem::path glonassPath;
    if (handler.WantsGlonassFile()) {
        glonassPath = MakeDumpFileName(job.logPath, {name, subId, job.timeStart, job.timeEnd}, 0, true);
        glonass = OpenDumpFile(glonassPath, "wb");
        // The dump goes on without its GLONASS lines.
        if (!glonass) ReportPath(kOpenOutputFailedFormat, glonassPath);
        handler.SetGlonassFile(glonass.get());
    }

    const DumpRunOptions options{job.split, &cancel_, [this](int percent) { reporter_.Progress(percent); }};
    const DumpRunEnd end = RunDumpHandler(handler, log, outputs, options);
    handler.SetGlonassFile(nullptr);

    bool ok = true;
    if (end == DumpRunEnd::kReadFailed) {
        ReportPath(kReadInputFailedFormat, job.logPath);
        ok = false;
    }
    if (end == DumpRunEnd::kOutputFailed || !outputs.Close()) {
        ReportOutputFailure(outputs);
        ok = false;
    }
    if (!CloseDumpFile(glonass)) {
        ReportPath(kWriteOutputFailedFormat, glonassPath);
        ok = false;
    }
    return ok;
}

void DumpWorker::RunScan(const std::filesystem::path& logPath, const std::vector<int>& rows) {
    bool anyTicked = false;
    for (int row = 0; row < DumpHandlerTable::kAsciiRow && !cancel_; ++row) {
        if (!IsTicked(rows, row)) continue;
        anyTicked = true;
        const DumpHandlerEntry& entry = table_.Row(row);
        UniqueFile log = OpenDumpFile(logPath, "rb");
        if (!log) {
            ReportPath(kOpenInputFailedFormat, logPath);
            continue;
        }
        reporter_.Status(kScanningStatus + entry.messageName + " " + entry.subId);
        DumpScanOptions options;
        options.cancel = &cancel_;
        options.update = [this, row](int percent, const DumpTimeSpan& span) {
            reporter_.Progress(percent);
            reporter_.ScanSpan(row, span);
        };
        // The key is the name without its brackets.
        const std::string key = entry.messageName.substr(1, entry.messageName.size() - 2);
        DumpTimeSpan span;
        if (!ScanLogTimeSpan(log.get(), key, options, &span)) ReportPath(kReadInputFailedFormat, logPath);
    }
    if (anyTicked) {
        reporter_.Status(kDoneStatus);
    } else {
        reporter_.Notice(kSelectScanItemsText);
    }
}

void DumpWorker::ReportOutputFailure(const DumpOutputFiles& outputs) {
    const bool opening = outputs.LastFailure() == DumpOutputFiles::Failure::kOpen;
    ReportPath(opening ? kOpenOutputFailedFormat : kWriteOutputFailedFormat, outputs.CurrentPath());
}

void DumpWorker::ReportPath(const char* format, const std::filesystem::path& path) {
    reporter_.Notice(FormatString(format, path.c_str()));
}
