/*
 * Wraps the log scan as a worker job. Run opens the log, scans its time span and, for a jump,
 * works out the notices and then searches for the start place, reporting statuses as it goes. Make
 * wraps Run so that its result is posted to the UI thread through the handoff before the job's
 * final report, and the opened and read flags choose that report. The search status is posted too,
 * so the UI callback never runs on the worker.
 */
#include "playback/LogTimeScanJob.h"

#include <cstdio>
#include <memory>

#include "playback/LogJumpRequest.h"
#include "message/TextHelpers.h"
#include "platform/UniqueFile.h"

OwnedWorker::Job LogTimeScanJob::Make(LogScanRequest request, const UiThreadHandoff& handoff,
                                      SearchStatus searchStatus, Apply apply) {
    // The handoff is captured by reference, so it must outlive the job; the request and both
    // callbacks are moved into it.
    return [request = std::move(request), &handoff, searchStatus = std::move(searchStatus),
            apply = std::move(apply)](const Event& stop, WorkerReporter& reporter) {
        const SearchStatus postSearchStatus = [&handoff, &searchStatus](const std::string& text) {
            // A status that cannot be handed over is only a status; the result still follows.
            (void)handoff.Post([searchStatus, text] { searchStatus(text); });
        };
        const LogScanResult result = Run(request, stop, reporter, postSearchStatus);
        // The result goes out first, and the final report follows only once it was handed over, so
        // apply runs ahead of that report. A refused handoff ends the job as failed.
        if (!handoff.Post([apply, result] { apply(result); })) {
            reporter.OnFinished(false, "The scan's result could not be handed over.");
            return;
        }
        if (!result.opened) {
            reporter.OnFinished(false,
                                FormatString("Unable to Open input file %s\r\nIs another program using it?",
                                             request.path.c_str()));
        } else if (!result.read) {
            reporter.OnFinished(false, "Cannot read input file.");
        } else {
            reporter.OnFinished(true, kScanDone);
        }
    };
}

LogScanResult LogTimeScanJob::Run(const LogScanRequest& request, const Event& stop, WorkerReporter& reporter,
                                  const SearchStatus& searchStatus) {
    LogScanResult result;
    const UniqueFile log(std::fopen(request.path.c_str(), "rb"));
    // A log that will not open still reports Scan Done, and returns with opened false, which Make
    // turns into the open-failure box.
    if (!log) {
        reporter.OnStatus(kScanDone);
        return result;
    }
    result.opened = true;
    reporter.OnStatus("Scanning " + request.timeName + " ");
    LogTimeScan scan(log.get(), request.timeName, &stop);
    // read is false only when the log could not be read; a readable log without the message leaves
    // span.found false instead.
    result.read = scan.ScanSpan(&result.span);
    reporter.OnStatus(kScanDone);
    if (!result.read) return result;
    if (!result.span.found) {
        result.notices.push_back(
            FormatString("No %s message was found in the log.", request.timeName.c_str()));
        return result;
    }
    // A plain scan ends here; only a request with an accepted jump second goes on to the search.
    if (!request.jumpSecond) return result;
    reporter.OnStatus("Jumping " + request.timeName);
    // The notices depend on the span alone and replace the list, which is still empty at this
    // point.
    result.notices = LogJumpRequest::Notices(result.span, *request.jumpSecond);
    // The search status fires once, as the bisection ends and the reading on begins.
    result.jump = scan.FindJump(result.span, *request.jumpSecond, [&] {
        if (searchStatus) searchStatus(kLookingForStart);
    });
    // The span scan has already succeeded, so read now reflects only the jump search's reading.
    result.read = !scan.ReadFailed();
    return result;
}

std::string LogTimeScanJob::StartText(const LogTimeScan::Span& span) {
    // Start seconds are unpadded and end seconds take six digits: an endMs of 86400500 shows as
    // 086400.
    return FormatString("GPS Start Time = %04u : %u", unsigned(span.startWeek),
                        unsigned(span.startMs / 1000));
}

std::string LogTimeScanJob::EndText(const LogTimeScan::Span& span) {
    return FormatString("GPS End Time = %04u : %06u", unsigned(span.endWeek), unsigned(span.endMs / 1000));
}
