/*
 * Serves the logs routes: the listing, download, delete, convert and job status. Each folder
 * lookup runs on the router's thread through host_.RunOnRouter, and callers turn a refusal into a
 * 503. A conversion is queued in pending_ and run one at a time on worker_. Its progress and its
 * end are posted back to the router's thread, where PublishJob sends them as a "job" event. jobs_,
 * nextJob_ and usedSamples_ are shared with the worker and the request threads under mutex_, while
 * pending_ and running_ are touched from the router's thread. Finished always calls StartNext, so
 * the queue drains job after job.
 */
#include "webapi/WebLogsApi.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <utility>

#include "basestation/Rtcm3FileOutput.h"
#include "gpsd/GpsdTimeText.h"
#include "liverinex/LogRinexConversion.h"
#include "web/WebJsonFields.h"
#include "webapi/WebJsonObject.h"

namespace {

// A job's progress must rise by this much before it is stored and published, so one conversion
// sends at most about twenty progress events besides its start and end.
constexpr double kProgressStep = 0.05;

// Finished jobs kept for their page to ask about.
constexpr size_t kJobsKept = 100;

// Find gives nothing both for a bad name and for an absent file, and this tells them apart.
// "logs/a.ubx" gets 400, while a plain "a.ubx" that is not there gets 404.
WebReply NoSuchFile(const std::string& name) {
    if (!WebLogFiles::IsPlainName(name))
        return WebReply::Error(400, "Name a file by its name alone, with no folder in it.");
    return WebReply::Error(404, "There is no file " + name + " among the logs.");
}

// A missing key gives "". IsPlainName refuses that, so Download and Delete answer 400. JobReply
// cannot parse it, takes id 0 and answers 404.
std::string QueryValue(const WebRequest& request, const char* key) {
    const auto found = request.query.find(key);
    return found == request.query.end() ? std::string() : found->second;
}

// For Content-Disposition: the name as a quoted string with what cannot be quoted as '_', and as
// RFC 5987's UTF-8 form.
std::string AttachmentHeader(const std::string& name) {
    // The quoted form is for clients that read only filename=, and the encoded one is for
    // filename*. For "run 1.ubx" the quoted form is "run 1.ubx" and the encoded one is
    // run%201.ubx; a '"' becomes '_' and %22.
    std::string quoted;
    std::string encoded;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        quoted += (c == '"' || byte >= 0x80) ? '_' : c;
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
            c == '-' || c == '_') {
            encoded += c;
        } else {
            // Room for '%', two hex digits and the terminator. The byte is unsigned, so a byte
            // above 0x7F still prints as two digits.
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            encoded += escaped;
        }
    }
    return "attachment; filename=\"" + quoted + "\"; filename*=UTF-8''" + encoded;
}

// An empty path is never the same as anything, so with no log being written nothing is refused.
// The error_code form makes a missing file give false instead of throwing.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code error;
    return !a.empty() && !b.empty() && std::filesystem::equivalent(a, b, error);
}

}  // namespace

WebLogsApi::WebLogsApi(MessageRouter& router, WebApiHost& host, const Clock& steady, FoldersSource folders,
                       StationSource station)
    : host_(host),
      steady_(steady),
      folders_(std::move(folders)),
      station_(std::move(station)),
      worker_(router) {}

// control_ is cancelled before the worker stops, so a conversion under way is told to end before
// the worker goes.
WebLogsApi::~WebLogsApi() {
    control_.Cancel();
    worker_.Stop();
}

// Reading needs only a signed-in user, while deleting and converting need the right to change.
void WebLogsApi::AddRoutes(WebRoutes& routes) {
    routes.Add("GET", "/api/v1/logs", WebAccess::kSignedIn, [this](const WebRequest& r) { return List(r); });
    routes.Add("GET", "/api/v1/logs/file", WebAccess::kSignedIn,
               [this](const WebRequest& r) { return Download(r); });
    routes.Add("DELETE", "/api/v1/logs/file", WebAccess::kChange,
               [this](const WebRequest& r) { return Delete(r); });
    routes.Add("POST", "/api/v1/logs/convert", WebAccess::kChange,
               [this](const WebRequest& r) { return Convert(r); });
    routes.Add("GET", "/api/v1/logs/job", WebAccess::kSignedIn,
               [this](const WebRequest& r) { return JobReply(r); });
}

// folders_ may be called only on the router's thread, so it runs there and its result is copied
// out. The result is empty when the router did not run it.
std::optional<WebLogFolders> WebLogsApi::Folders() {
    WebLogFolders folders;
    if (!host_.RunOnRouter([&] { folders = folders_(); })) return std::nullopt;
    return folders;
}

// The rate is the growth since the oldest kept sample. For example, 1,000,000 bytes at 0 ms and
// 1,120,000 at 120,000 ms is 1 byte/ms, or 86,400,000 a day. With 10,000,000,000 bytes free that
// gives about 115.7 days.
std::optional<double> WebLogsApi::DaysLeft(uint64_t usedBytes, std::optional<uint64_t> freeBytes) {
    const int64_t nowMs = steady_.NowMs();
    std::lock_guard lock(mutex_);
    // Files deleted or moved away: the growth is measured afresh.
    if (!usedSamples_.empty() && usedBytes < usedSamples_.back().second) usedSamples_.clear();
    // A sample every few seconds is plenty, however many pages ask.
    if (usedSamples_.empty() || nowMs - usedSamples_.back().first >= kSampleEveryMs)
        usedSamples_.emplace_back(nowMs, usedBytes);
    else
        usedSamples_.back().second = usedBytes;
    while (usedSamples_.size() > 2 && nowMs - usedSamples_[1].first >= kRateSpanMs) usedSamples_.pop_front();
    // The pop loop above keeps at least two samples and drops the front only while the next one is
    // an hour old or more. The front is therefore the last sample taken an hour or more ago, if
    // there is one.
    const auto [firstMs, firstBytes] = usedSamples_.front();
    // The result is empty when the free space is unknown, when the samples span under a minute, or
    // when nothing grew, which also keeps the divisor from being zero.
    if (!freeBytes || nowMs - firstMs < kRateWindowMs || usedBytes <= firstBytes) return std::nullopt;
    const double bytesPerDay = double(usedBytes - firstBytes) * 86400000.0 / double(nowMs - firstMs);
    return double(*freeBytes) / bytesPerDay;
}

// used adds up every listed file of both folders, and that total drives the rate in DaysLeft.
WebReply WebLogsApi::List(const WebRequest&) {
    const std::optional<WebLogFolders> folders = Folders();
    if (!folders) return WebReply::Error(503, "The service is busy or stopping; try again.");
    const std::vector<WebLogFile> files = WebLogFiles::List(*folders);
    uint64_t used = 0;
    std::vector<std::string> list;
    for (const WebLogFile& file : files) {
        used += file.size;
        const int64_t timeMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(file.time.time_since_epoch()).count();
        list.push_back(WebJsonObject()
                           .Text("name", file.name)
                           .Integer("size", int64_t(file.size))
                           .Text("time", GpsdIsoTime(timeMs))
                           .Text("kind", file.rinex ? "rinex" : "log")
                           .Close());
    }
    // Free space is measured on the logs folder's file system only, even when the RINEX folder
    // lies elsewhere.
    const std::optional<uint64_t> free = WebLogFiles::FreeBytes(folders->logs);
    const std::optional<double> days = DaysLeft(used, free);
    std::vector<std::string> presets;
    for (const LogConversionPreset& preset : LogConversionPresets())
        presets.push_back(WebJsonObject().Text("id", preset.id).Text("label", preset.label).Close());
    return WebReply::Json(
        WebJsonObject()
            .Text("folder", folders->logs.string())
            .Text("rinexFolder", folders->RinexFolder().string())
            .Integer("freeBytes", free ? std::optional<int64_t>(int64_t(*free)) : std::nullopt)
            .Number("daysLeft", days, 2)
            .Raw("files", WebJsonArray(list))
            .Raw("presets", WebJsonArray(presets))
            .Close());
}

// The reply names the file's path rather than carrying its bytes. Content-Disposition makes the
// browser save the file under its own name.
WebReply WebLogsApi::Download(const WebRequest& request) {
    const std::string name = QueryValue(request, "name");
    const std::optional<WebLogFolders> folders = Folders();
    if (!folders) return WebReply::Error(503, "The service is busy or stopping; try again.");
    const std::optional<WebLogFile> file = WebLogFiles::Find(*folders, name);
    if (!file) return NoSuchFile(name);
    WebReply reply;
    reply.contentType = "application/octet-stream";
    reply.filePath = file->path.string();
    reply.headers.emplace_back("Content-Disposition", AttachmentHeader(file->name));
    return reply;
}

WebReply WebLogsApi::Delete(const WebRequest& request) {
    const std::string name = QueryValue(request, "name");
    const std::optional<WebLogFolders> folders = Folders();
    if (!folders) return WebReply::Error(503, "The service is busy or stopping; try again.");
    const std::optional<WebLogFile> file = WebLogFiles::Find(*folders, name);
    if (!file) return NoSuchFile(name);
    // Both the log being written and the .rtcm3 that Rtcm3FileOutput writes beside it are refused.
    // The emptiness check keeps PathFor from being asked about an empty path.
    if (SameFile(file->path, folders->writing) ||
        (!folders->writing.empty() && SameFile(file->path, Rtcm3FileOutput::PathFor(folders->writing))))
        return WebReply::Error(400, name + " is being written; it can be deleted once the log moves on.");
    // The errno text is read at once, before any other call can change it.
    if (std::remove(file->path.c_str()) != 0)
        return WebReply::Error(500, "Could not delete " + name + ": " + std::strerror(errno));
    return WebReply::Json("{\"deleted\":" + WebJsonString(name) + "}");
}

WebReply WebLogsApi::Convert(const WebRequest& request) {
    std::string refusal;
    const std::optional<WebJsonFields> body = WebJsonFields::Parse(request.body, &refusal);
    const std::string* asked = body ? body->Text("name") : nullptr;
    const std::string* presetId = body ? body->Text("preset") : nullptr;
    if (asked == nullptr || presetId == nullptr)
        return WebReply::Error(400, "Say {\"name\":FILE,\"preset\":PRESET}.");
    const std::string name = *asked;
    const LogConversionPreset* preset = FindLogConversionPreset(*presetId);
    if (preset == nullptr) return WebReply::Error(400, "No preset is called " + *presetId + ".");
    std::optional<WebLogFile> file;
    std::optional<WebLogFolders> folders;
    int id = 0;
    // The lookup, the new job and the queueing all happen on the router's thread, so pending_ and
    // running_ never meet another thread here. A missing or RINEX file returns before an id is
    // taken, and id stays 0.
    const bool ran = host_.RunOnRouter([&] {
        folders = folders_();
        file = WebLogFiles::Find(*folders, name);
        if (!file || file->rinex) return;
        {
            std::lock_guard lock(mutex_);
            id = nextJob_++;
            // Trimming drops the oldest ids while more than 100 jobs are kept. It stops at the
            // first one still waiting or running, even if newer finished jobs would have to go.
            jobs_[id] = Job{id, name, preset->id, 0, "waiting", {}, {}};
            while (jobs_.size() > kJobsKept && jobs_.begin()->second.state != "waiting" &&
                   jobs_.begin()->second.state != "running")
                jobs_.erase(jobs_.begin());
        }
        // The station is read now, when the job is queued, not when it runs.
        pending_.push_back(Pending{id, file->path, folders->RinexFolder(), preset, station_()});
        PublishJob(id);
        // When a job is already running, this one waits; Finished starts it later through
        // StartNext.
        if (!running_) StartNext();
    });
    // file is read only after RunOnRouter has returned, so these checks see what the lambda set.
    if (!ran) return WebReply::Error(503, "The service is busy or stopping; try again.");
    if (!file) return NoSuchFile(name);
    if (file->rinex) return WebReply::Error(400, name + " is RINEX already: pick a log to convert.");
    return WebReply::Json("{\"job\":" + std::to_string(id) + "}");
}

WebReply WebLogsApi::JobReply(const WebRequest& request) {
    const std::string text = QueryValue(request, "id");
    int id = 0;
    try {
        size_t used = 0;
        // A partial parse such as "12x", a number out of range, or an empty text gives id 0. No
        // job has id 0, because nextJob_ starts at 1.
        id = std::stoi(text, &used);
        if (used != text.size()) id = 0;
    } catch (const std::exception&) {
        id = 0;
    }
    // jobs_ is also written by Progress on the worker's thread.
    std::lock_guard lock(mutex_);
    const auto found = jobs_.find(id);
    if (found == jobs_.end()) return WebReply::Error(404, "There is no conversion " + text + ".");
    return WebReply::Json(JobJson(found->second));
}

// The caller must hold mutex_, since the job lives in jobs_.
std::string WebLogsApi::JobJson(const Job& job) const {
    std::vector<std::string> output;
    for (const std::string& file : job.output) output.push_back(WebJsonString(file));
    return WebJsonObject()
        .Integer("id", job.id)
        .Text("name", job.name)
        .Text("preset", job.preset)
        .Number("progress", job.progress, 3)
        .Text("state", job.state)
        .Text("error", job.error)
        .Raw("output", WebJsonArray(output))
        .Close();
}

// The JSON is built under the lock but published after it is released, so Publish never runs with
// mutex_ held.
void WebLogsApi::PublishJob(int id) {
    std::string json;
    {
        std::lock_guard lock(mutex_);
        const auto found = jobs_.find(id);
        if (found == jobs_.end()) return;
        json = JobJson(found->second);
    }
    host_.Publish("job", json);
}

// Runs on the router's thread, either from Convert when nothing is running or from Finished.
void WebLogsApi::StartNext() {
    if (pending_.empty()) return;
    running_ = std::move(pending_.front());
    pending_.pop_front();
    {
        std::lock_guard lock(mutex_);
        jobs_[running_->id].state = "running";
    }
    PublishJob(running_->id);
    // One control_ serves every conversion, so it is cleared before each one starts.
    control_.Clear();
    const bool started =
        worker_.Start([this, pending = *running_](const Event&, WorkerReporter&) { Run(pending); });
    // If no thread starts, the job is marked failed, and Finished goes straight on to the next
    // one.
    if (!started) Finished(running_->id, false, "no thread to convert it on", {});
}

void WebLogsApi::Run(const Pending& pending) {
    LogRinexOutcome outcome;
    // The 'e' in the mode is glibc's close-on-exec flag.
    FILE* input = std::fopen(pending.log.c_str(), "rbe");
    std::string error;
    if (input == nullptr) {
        outcome.why = "cannot open " + pending.log.filename().string() + ": " + std::strerror(errno);
    } else if (std::optional<RinexJobParams> job =
                   LogConversionJob(*pending.preset, pending.station, pending.log, input, &error)) {
        const int id = pending.id;
        std::error_code sizeError;
        const uintmax_t size = std::filesystem::file_size(pending.log, sizeError);
        // A block log is read twice over.
        const double twiceTheSize = 2.0 * double(sizeError || size == 0 ? 1 : size);
        outcome =
            ConvertLogIntoFolder(std::move(*job), pending.folder, control_, [&](int64_t bytes, int percent) {
                // A framed log's percent; a block log's bytes.
                Progress(id, percent > 0 ? percent / 100.0 : double(bytes) / twiceTheSize);
            });
    } else {
        outcome.why = error;
    }
    // Finished runs on the router's thread, through the worker's handoff, with a copy of the
    // outcome.
    worker_.EndWith([this, id = pending.id, outcome] {
        worker_.Handoff().Post(
            [this, id, outcome] { Finished(id, outcome.done, outcome.why, outcome.files); });
    });
}

// The fraction is capped at 0.99, so only a finished job shows 1. For example, with 0.10 stored,
// 0.12 is dropped and 0.20 is stored and published.
void WebLogsApi::Progress(int id, double fraction) {
    fraction = std::min(0.99, std::max(0.0, fraction));
    {
        std::lock_guard lock(mutex_);
        Job& job = jobs_[id];
        // Steps of 5 % at least: the page needs no more, and a page that reads slowly loses none.
        if (fraction < job.progress + kProgressStep) return;
        job.progress = fraction;
    }
    // Events go out from the router's thread, which the web service's own run belongs to.
    worker_.Handoff().Post([this, id] { PublishJob(id); });
}

// Runs on the router's thread. running_ is reset first so that StartNext can take the next job. A
// failed job keeps its last progress.
void WebLogsApi::Finished(int id, bool done, const std::string& why, const std::vector<std::string>& files) {
    running_.reset();
    {
        std::lock_guard lock(mutex_);
        Job& job = jobs_[id];
        job.state = done ? "done" : "failed";
        job.error = why;
        job.output = files;
        if (done) job.progress = 1.0;
    }
    PublishJob(id);
    StartNext();
}
