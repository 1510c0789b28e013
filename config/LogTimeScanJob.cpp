#include "config/LogTimeScanJob.h"
#include "platform/UniqueFile.h"

#include <cstdio>
#include <memory>

#include "config/LogJumpRequest.h"
#include "message/TextHelpers.h"

OwnedWorker::Job LogTimeScanJob::Make(LogScanRequest request, const UiThreadHandoff& handoff, Apply apply) {
    return [request = std::move(request), &handoff, apply = std::move(apply)](const Event& stop,
                                                                              WorkerReporter& reporter) {
        const LogScanResult result = Run(request, stop, reporter);
        if (!handoff.Post([apply, result] { apply(result); })) {
            reporter.OnFinished(false, "The scan's result could not be handed over.");
            return;
        }
        if (!result.opened) {
            reporter.OnFinished(false,
                                FormatString("Unable to Open input file %s\r\nIs another program using it?",
                                             request.path.c_str()));
        } else {
            reporter.OnFinished(result.read, "Scan Done");
        }
    };
}

LogScanResult LogTimeScanJob::Run(const LogScanRequest& request, const Event& stop,
                                  WorkerReporter& reporter) {
    LogScanResult result;
    const UniqueFile log(std::fopen(request.path.c_str(), "rb"));
    if (!log) return result;
    result.opened = true;
    reporter.OnStatus("Scanning " + request.timeName + " ");
    LogTimeScan scan(log.get(), request.timeName, &stop);
    result.read = scan.ScanSpan(&result.span);
    if (!result.read || !request.jumpSecond || !result.span.found) return result;
    reporter.OnStatus("Jumping " + request.timeName);
    result.notices = LogJumpRequest::Notices(result.span, *request.jumpSecond);
    result.jump = scan.FindJump(result.span, *request.jumpSecond);
    result.read = !scan.ReadFailed();
    return result;
}

std::string LogTimeScanJob::StartText(const LogTimeScan::Span& span) {
    return FormatString("GPS Start Time = %04u : %u", unsigned(span.startWeek),
                        unsigned(span.startMs / 1000));
}

std::string LogTimeScanJob::EndText(const LogTimeScan::Span& span) {
    return FormatString("GPS End Time = %04u : %06u", unsigned(span.endWeek), unsigned(span.endMs / 1000));
}
