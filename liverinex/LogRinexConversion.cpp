/*
 * Converts one log into a folder through a hidden work folder made inside it: the engine writes
 * there, and only on success are its files renamed into the folder. FailureReasons keeps the
 * engine's notices and last status to explain a failure and passes progress on to the caller's
 * callback. On the two early failures the job's input is closed here; once the conversion has run,
 * the work folder is removed whatever the result.
 */
#include "liverinex/LogRinexConversion.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include "logtools/rinex/RinexEngine.h"
#include "logtools/rinex/RinexReporter.h"
#include "logtools/rinex/RinexResultText.h"
#include "logtools/rinex/obsforge/BatchPaths.h"

namespace {

// Keeps what a conversion says that tells why it failed, and passes its progress on.
class FailureReasons final : public RinexReporter {
  public:
    // Holds a reference, so the callback passed in must outlive these reasons.
    explicit FailureReasons(const LogRinexProgress& progress) : progress_(progress) {}

    void Progress(int64_t bytes, int percent) override {
        // An empty callback is skipped.
        if (progress_) progress_(bytes, percent);
    }
    // Only the latest status is kept.
    void Status(const std::string& text) override { lastStatus_ = text; }
    void LeapSeconds(const std::string&) override {}
    void Notice(const std::string& text) override { notices_.push_back(Trimmed(text)); }
    void Result(int) override {}

    // The notices, else the last status, else the result's own text.
    std::string Why(int result) const {
        std::string why;
        // Notices are joined with "; ": notices A and B give "A; B".
        for (const std::string& notice : notices_) why += (why.empty() ? "" : "; ") + notice;
        if (why.empty()) why = lastStatus_;
        // An empty reason, or a status beginning "1/3.", "2/3." or "3/3.", gives way to the result
        // code's own text.
        if (why.empty() || why.starts_with("1/3.") || why.starts_with("2/3.") || why.starts_with("3/3."))
            why = RinexResultText(result);
        return why;
    }

  private:
    static std::string Trimmed(std::string text) {
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        return text;
    }

    const LogRinexProgress& progress_;
    std::vector<std::string> notices_;
    std::string lastStatus_;
};

// Every file of from moved into to, replacing one of the same name; what failed, else empty.
std::string MoveFilesInto(const std::filesystem::path& from, const std::filesystem::path& to,
                          std::vector<std::string>& moved) {
    std::error_code error;
    // When listing fails the loop sees no entries and the error is reported after it.
    for (const auto& entry : std::filesystem::directory_iterator(from, error)) {
        const std::filesystem::path target = to / entry.path().filename();
        std::filesystem::rename(entry.path(), target, error);
        // Stops at the first failed rename; files moved before it stay in the target folder.
        if (error) return "cannot move it to " + target.string() + " (" + error.message() + ")";
        moved.push_back(entry.path().filename().string());
    }
    // A successful rename clears error, so here it can only come from listing the folder.
    return error ? "cannot list " + from.string() + " (" + error.message() + ")" : std::string();
}

}  // namespace

LogRinexOutcome ConvertLogIntoFolder(RinexJobParams job, const std::filesystem::path& folder,
                                     const RinexControl& control, const LogRinexProgress& progress) {
    std::error_code error;
    // Missing parent folders are made too; an existing folder is no error.
    std::filesystem::create_directories(folder, error);
    if (error) {
        // No conversion will take the input over, so it is closed here.
        if (job.input != nullptr) std::fclose(job.input);
        return {false, "cannot make the folder " + folder.string() + " (" + error.message() + ")", {}};
    }
    // Inside the target so the renames stay within one file system; mkdtemp replaces the X's with
    // a unique suffix in place.
    std::string work = (folder / ".liverinex.XXXXXX").string();
    if (mkdtemp(work.data()) == nullptr) {
        const std::string why = "cannot write into " + folder.string() + " (" + std::strerror(errno) + ")";
        if (job.input != nullptr) std::fclose(job.input);
        return {false, why, {}};
    }
    const std::filesystem::path workFolder(work);
    job.outputDirectory = WithTrailingSeparator(workFolder.string());
    FailureReasons reasons(progress);
    const int result = ConvertLogToRinex(job, reasons, control);
    // Starts as done; MoveFilesInto fills files as it moves them.
    LogRinexOutcome outcome{true, {}, {}};
    if (result != RINEX_RESULT_FILE_DONE) {
        outcome = {false, reasons.Why(result), {}};
    } else if (const std::string failure = MoveFilesInto(workFolder, folder, outcome.files);
               !failure.empty()) {
        // A failed move reports no files, even those already moved.
        outcome = {false, failure, {}};
    }
    // Removes whatever the engine or a failed move left behind; a failure to remove is ignored.
    std::filesystem::remove_all(workFolder, error);
    return outcome;
}
