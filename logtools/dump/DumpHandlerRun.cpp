#include "logtools/dump/DumpHandlerRun.h"

#include "logtools/dump/DumpProgress.h"
#include "logtools/dump/DumpTexts.h"

namespace {

bool Cancelled(const DumpRunOptions& options) {
    return options.cancel != nullptr && options.cancel->load(std::memory_order_relaxed);
}

}  // namespace

DumpRunEnd RunDumpHandler(DumpMessageHandler& handler, FILE* log, DumpOutputFiles& outputs,
                          const DumpRunOptions& options) {
    const int64_t logSize = LogSizeOf(log);
    int shownPercent = -1;
    handler.WriteHeader(outputs.Current());
    while (!Cancelled(options) && !std::feof(log)) {
        if (std::ferror(log)) return DumpRunEnd::kReadFailed;
        const int percent = ReadPercent(ftello(log), logSize);
        if (percent != shownPercent && options.progress) options.progress(percent);
        shownPercent = percent;

        const bool dumped = handler.DumpNext(log, outputs.Current());
        // A full disk would otherwise go on losing every further line unnoticed.
        if (std::ferror(outputs.Current())) {
            outputs.Close();
            return DumpRunEnd::kOutputFailed;
        }
        if (dumped && options.split && uint32_t(handler.GetLineCount()) > kDumpSplitLineCount) {
            handler.ClearLineCount();
            if (!outputs.OpenNext()) return DumpRunEnd::kOutputFailed;
            handler.WriteHeader(outputs.Current());
        }
    }
    if (std::ferror(log)) return DumpRunEnd::kReadFailed;
    return Cancelled(options) ? DumpRunEnd::kCancelled : DumpRunEnd::kEndOfLog;
}
