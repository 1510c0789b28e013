#include "liverinex/LiveRinexWriter.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>
#include <vector>

#include "logtools/rinex/RinexEngine.h"
#include "logtools/rinex/RinexReporter.h"
#include "logtools/rinex/RinexResultText.h"
#include "logtools/rinex/RinexTypes.h"

namespace {

// Keeps what a conversion says that tells why it failed.
class FailureReasons final : public RinexReporter {
  public:
    void Progress(int64_t, int) override {}
    void Status(const std::string& text) override { lastStatus_ = text; }
    void LeapSeconds(const std::string&) override {}
    void Notice(const std::string& text) override { notices_.push_back(Trimmed(text)); }
    void Result(int) override {}

    // The notices, else the last status, else the result's own text.
    std::string Why(int result) const {
        std::string why;
        for (const std::string& notice : notices_) why += (why.empty() ? "" : "; ") + notice;
        if (why.empty()) why = lastStatus_;
        if (why.empty() || why.starts_with("1/3.") || why.starts_with("2/3.") || why.starts_with("3/3."))
            why = RinexResultText(result);
        return why;
    }

  private:
    static std::string Trimmed(std::string text) {
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        return text;
    }

    std::vector<std::string> notices_;
    std::string lastStatus_;
};

// Every file of from moved into to, replacing one of the same name; what failed, else empty.
std::string MoveFilesInto(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(from, error)) {
        const std::filesystem::path target = to / entry.path().filename();
        std::filesystem::rename(entry.path(), target, error);
        if (error) return "cannot move it to " + target.string() + " (" + error.message() + ")";
    }
    return error ? "cannot list " + from.string() + " (" + error.message() + ")" : std::string();
}

}  // namespace

LiveRinexWriter::LiveRinexWriter(MessageRouter& router) : worker_(router) {}

LiveRinexWriter::~LiveRinexWriter() {
    control_.Cancel();
    worker_.Stop();
}

void LiveRinexWriter::ShowLogFile(const std::filesystem::path& path) {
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
    const std::optional<LiveRinexOptions> chosen = options_;
    options_ = options;
    Follow(path);
    options_ = chosen;
}

void LiveRinexWriter::Follow(const std::filesystem::path& path) {
    if (!options_) return;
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
    control_.Clear();
    const bool started = worker_.Start([this](const Event&, WorkerReporter&) {
        const Outcome outcome = Convert(*converting_, control_);
        worker_.EndWith([this, outcome] { worker_.Handoff().Post([this, outcome] { Finished(outcome); }); });
    });
    if (!started) {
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
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        return {"RINEX 3.05 of " + log + " not written: cannot make the folder " + folder.string() + " (" +
                    error.message() + ")",
                true};
    }
    // Written apart and moved in whole, so the folder never shows a file half written.
    std::string work = (folder / ".liverinex.XXXXXX").string();
    if (mkdtemp(work.data()) == nullptr) {
        return {"RINEX 3.05 of " + log + " not written: cannot write into " + folder.string() + " (" +
                    std::strerror(errno) + ")",
                true};
    }
    const std::filesystem::path workFolder(work);
    const RinexJobParams job =
        LiveRinexJob(conversion.options, conversion.log, workFolder, conversion.input.release());
    FailureReasons reasons;
    const int result = ConvertLogToRinex(job, reasons, control);
    Outcome outcome{"RINEX 3.05 of " + log + " written into " + folder.string(), false};
    if (result != RINEX_RESULT_FILE_DONE) {
        outcome = {"RINEX 3.05 of " + log + " not written: " + reasons.Why(result), true};
    } else if (const std::string failure = MoveFilesInto(workFolder, folder); !failure.empty()) {
        outcome = {"RINEX 3.05 of " + log + " not written: " + failure, true};
    }
    std::filesystem::remove_all(workFolder, error);
    return outcome;
}
