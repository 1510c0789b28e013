/*
 * Follows the log file the run writes, holding it open, and queues it once the run names another
 * file. Queued conversions run one at a time: StartNext hands the front one to the worker, the
 * worker posts Finished back to the UI thread, and Finished reports the outcome and calls
 * StartNext again. An empty queue is told to the observers as RinexIdle.
 */
#include "liverinex/LiveRinexWriter.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "liverinex/LogRinexConversion.h"

LiveRinexWriter::LiveRinexWriter(MessageRouter& router) : worker_(router) {}

LiveRinexWriter::~LiveRinexWriter() {
    // Cancel first so a running conversion can end early, then stop the worker.
    control_.Cancel();
    worker_.Stop();
}

void LiveRinexWriter::ShowLogFile(const std::filesystem::path& path) {
    // Naming the followed file again queues nothing.
    if (current_ && current_->log == path) return;
    if (current_) {
        Queue(std::move(*current_));
        current_.reset();
    }
    if (!path.empty()) Follow(path);
}

void LiveRinexWriter::LogFileReopened() {
    if (!current_) return;
    const std::filesystem::path path = current_->log;
    const LiveRinexOptions options = current_->options;
    Queue(std::move(*current_));
    current_.reset();
    // The reopened file keeps the options it had, not ones chosen since; the chosen ones are put
    // back after.
    const std::optional<LiveRinexOptions> chosen = options_;
    options_ = options;
    Follow(path);
    options_ = chosen;
}

void LiveRinexWriter::Follow(const std::filesystem::path& path) {
    if (!options_) return;
    // Opened now, so this file is the one read even if it is later moved.
    UniqueFile input(std::fopen(path.c_str(), "rbe"));
    if (!input) {
        const std::string line =
            "RINEX 3.05 of " + path.string() + " will not be written: " + std::strerror(errno);
        observers_.Tell([&line](LiveRinexObserver& observer) { observer.ShowRinexResult(line, true); });
        return;
    }
    current_ = Conversion{path, *options_, std::move(input)};
}

void LiveRinexWriter::Queue(Conversion conversion) {
    queue_.push_back(std::move(conversion));
    if (!running_) StartNext();
}

void LiveRinexWriter::StartNext() {
    if (queue_.empty()) {
        observers_.Tell([](LiveRinexObserver& observer) { observer.RinexIdle(); });
        return;
    }
    converting_ = std::move(queue_.front());
    queue_.pop_front();
    running_ = true;
    // Cleared so a cancel meant for an earlier conversion does not stop this one.
    control_.Clear();
    const bool started = worker_.Start([this](const Event&, WorkerReporter&) {
        const Outcome outcome = Convert(*converting_, control_);
        // The outcome goes through the UI thread's router, so Finished and StartNext never run on
        // the worker.
        worker_.EndWith([this, outcome] { worker_.Handoff().Post([this, outcome] { Finished(outcome); }); });
    });
    if (!started) {
        // With no thread, Finished runs here at once and moves on to the next queued log.
        Finished({"RINEX 3.05 of " + converting_->log.string() + " not written: no thread to convert it on",
                  true});
    }
}

void LiveRinexWriter::Finished(const Outcome& outcome) {
    running_ = false;
    converting_.reset();
    observers_.Tell(
        [&outcome](LiveRinexObserver& observer) { observer.ShowRinexResult(outcome.line, outcome.failed); });
    StartNext();
}

LiveRinexWriter::Outcome LiveRinexWriter::Convert(Conversion& conversion, const RinexControl& control) {
    const std::string log = conversion.log.string();
    const std::filesystem::path folder = LiveRinexFolder(conversion.options, conversion.log);
    const LogRinexOutcome outcome = ConvertLogIntoFolder(
        LiveRinexJob(conversion.options, conversion.log, folder, conversion.input.release()), folder, control);
    if (!outcome.done) return {"RINEX 3.05 of " + log + " not written: " + outcome.why, true};
    return {"RINEX 3.05 of " + log + " written into " + folder.string(), false};
}
