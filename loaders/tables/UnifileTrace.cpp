#include "loaders/tables/UnifileTrace.h"

#include <utility>

#include "loaders/tables/BootLoaderErrorText.h"
#include "message/TextHelpers.h"

UnifileTrace::UnifileTrace(const UnifileTraceSettings& settings, UnifileTraceOutput& output,
                           LocalClock localNow)
    : settings_(settings), output_(output), localNow_(std::move(localNow)) {}

void UnifileTrace::EntryExit(const std::string& text) { Write(settings_.entryExit, "[nt] ", false, text); }
void UnifileTrace::Error(const std::string& text) { Write(settings_.error, "[er] ", true, text); }
void UnifileTrace::StateMachine(const std::string& text) {
    Write(settings_.stateMachine, "[sm] ", false, text);
}
void UnifileTrace::LoadData(const std::string& text) { Write(settings_.loadData, "[ld] ", false, text); }
void UnifileTrace::User(const std::string& text) { Write(settings_.user, "", true, text); }

void UnifileTrace::ReportBootLoaderError(uint32_t code) { User(BootLoaderErrorText(code)); }

void UnifileTrace::Write(bool enabled, const char* prefix, bool windowAlways, const std::string& text) {
    if (!enabled) return;
    std::tm now = localNow_();
    std::string time = FormatString("%02d:%02d:%02d: ", now.tm_hour, now.tm_min, now.tm_sec);
    std::string line = prefix + text;
    bool toWindow = windowAlways || !settings_.copyToFile;
    if (settings_.copyToFile) {
        if (output_.AppendFileLine(settings_.traceFile, time + " : " + line + "\r\n")) {
            fileFailureReported_ = false;
        } else {
            // A line meant only for the file is kept in the window rather than lost; the failure is said
            // once.
            if (!fileFailureReported_)
                output_.AppendWindowLine(
                    time +
                    FormatString("[er] Unable to write the trace file '%s'", settings_.traceFile.c_str()) +
                    "\r\n");
            fileFailureReported_ = true;
            toWindow = true;
        }
    }
    if (toWindow) output_.AppendWindowLine(time + line + "\r\n");
}
