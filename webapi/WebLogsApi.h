#pragma once
// The logs on the web page: GET /api/v1/logs (both folders' files, the free space and the days it
// lasts at the rate they grow, the conversion presets), GET /api/v1/logs/file?name=N (a download),
// DELETE /api/v1/logs/file?name=N (never the log being written), POST /api/v1/logs/convert
// {"name":N,"preset":"igs30"|"ppp24"|"full"} -> {"job":ID}, GET /api/v1/logs/job?id=ID. Files are
// named by their plain name alone (WebLogFiles). Conversions are Obsforge's job with the preset's
// choices (LogConversionPreset), one at a time on an OwnedWorker, each written apart and moved into
// the RINEX folder whole; a `job` event tells each one's progress and end. Qt-free.

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "logtools/rinex/RinexControl.h"
#include "platform/Clock.h"
#include "platform/MessageRouter.h"
#include "platform/OwnedWorker.h"
#include "web/WebRoutes.h"
#include "webapi/LogConversionPreset.h"
#include "webapi/WebApiHost.h"
#include "webapi/WebLogFiles.h"

class WebLogsApi {
  public:
    // Each called on the router's thread: where the files are now, and what fills a conversion's
    // antenna fields.
    using FoldersSource = std::function<WebLogFolders()>;
    using StationSource = std::function<LogConversionStation()>;

    // The days left are told once the files were seen growing over this long.
    static constexpr int64_t kRateWindowMs = 60 * 1000;
    // And measured over at most the last hour, from a sample of the files' sizes every few seconds
    // a page asks.
    static constexpr int64_t kRateSpanMs = 3600 * 1000;
    static constexpr int64_t kSampleEveryMs = 5000;

    // Made and destroyed on the router's thread; everything given outlives it.
    WebLogsApi(MessageRouter& router, WebApiHost& host, const Clock& steady, FoldersSource folders,
               StationSource station);
    // A conversion under way is cancelled and its work folder removed; waiting ones are dropped.
    ~WebLogsApi();
    WebLogsApi(const WebLogsApi&) = delete;
    WebLogsApi& operator=(const WebLogsApi&) = delete;

    void AddRoutes(WebRoutes& routes);

  private:
    struct Job {
        int id = 0;
        std::string name;
        std::string preset;
        double progress = 0;
        std::string state = "waiting";  // "waiting", "running", "done", "failed"
        std::string error;
        std::vector<std::string> output;
    };
    // What a waiting job converts; the router thread's own.
    struct Pending {
        int id = 0;
        std::filesystem::path log;
        std::filesystem::path folder;
        const LogConversionPreset* preset = nullptr;
        LogConversionStation station;
    };

    WebReply List(const WebRequest& request);
    WebReply Download(const WebRequest& request);
    WebReply Delete(const WebRequest& request);
    WebReply Convert(const WebRequest& request);
    WebReply JobReply(const WebRequest& request);

    // The folders from the router's thread; empty when it did not answer.
    std::optional<WebLogFolders> Folders();
    std::optional<double> DaysLeft(uint64_t usedBytes, std::optional<uint64_t> freeBytes);

    // The router thread's.
    void StartNext();
    void Finished(int id, bool done, const std::string& why, const std::vector<std::string>& files);
    // On the worker's thread.
    void Run(const Pending& pending);
    void Progress(int id, double fraction);

    std::string JobJson(const Job& job) const;  // under mutex_
    void PublishJob(int id);                    // the router thread's

    WebApiHost& host_;
    const Clock& steady_;
    const FoldersSource folders_;
    const StationSource station_;

    mutable std::mutex mutex_;
    std::map<int, Job> jobs_;                               // under mutex_
    int nextJob_ = 1;                                       // under mutex_
    std::deque<std::pair<int64_t, uint64_t>> usedSamples_;  // under mutex_: (steady ms, bytes)

    std::deque<Pending> pending_;  // the router thread's
    std::optional<Pending> running_;
    RinexControl control_;
    OwnedWorker worker_;  // last: it stops before what its job uses goes
};
