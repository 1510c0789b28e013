#include "logging/LogFileRun.h"

#include "logging/FileDeviceConfig.h"
#include "message/TextHelpers.h"

bool LogFileRun::Start(const std::filesystem::path& directory, const std::string& name) {
    directory_ = directory;
    name_ = name;
    names_.StartRun();
    // A refused hold is in the I/O layer's error log; the first file then starts with what comes
    // after it opens.
    return device_.Hold();
}

LogFileRun::Outcome LogFileRun::Apply(const LogFileStep& step) {
    Outcome outcome;
    outcome.lines = step.lines;
    if (step.kind == LogFileStep::Kind::kNone) return outcome;
    outcome.failed = true;
    const std::filesystem::path folder = MakeFolder(step.folder, outcome);
    if (!folder.empty()) OpenFile(step, folder, outcome);
    if (outcome.failed && !current_.empty()) {
        // Only a next file can fail with a file running: the run keeps that one.
        outcome.problem = FormatString("Logging continues in %s", current_.c_str());
        outcome.lines.push_back(outcome.problem);
    }
    return outcome;
}

void LogFileRun::OpenFile(const LogFileStep& step, const std::filesystem::path& folder, Outcome& outcome) {
    const VersionedLogFileName::Result name = names_.Make(folder, name_, files_);
    outcome.lines.push_back(name.logLine);
    if (name.path.empty()) {
        outcome.problem = name.logLine;
        return;
    }
    // A run whose device was lost starts afresh at its next file.
    if (step.kind == LogFileStep::Kind::kFirstFile || current_.empty()) {
        OpenFirst(name.path, outcome);
    } else {
        SwitchTo(name.path, folder, outcome);
    }
}

bool LogFileRun::Close() {
    current_.clear();
    return device_.Close();
}

std::filesystem::path LogFileRun::MakeFolder(const std::string& folder, Outcome& outcome) {
    if (folder.empty()) return directory_;
    const std::filesystem::path path = directory_ / folder;
    const auto refuse = [&](const std::string& line) {
        outcome.lines.push_back(line);
        outcome.problem = FormatString("Could not create folder %s.", path.c_str());
        return std::filesystem::path();
    };
    // The process keeps its current directory: the run checks the folders it would have entered.
    if (!files_.IsFolder(directory_))
        return refuse(FormatString("Unable to set current directory to %s", directory_.c_str()));
    if (!files_.Exists(path) && !files_.CreateFolder(path))
        return refuse(FormatString("Unable to create directory %s in %s", folder.c_str(), directory_.c_str()));
    outcome.lines.push_back(FormatString("Setting current directory to %s", path.c_str()));
    if (!files_.IsFolder(path))
        return refuse(FormatString("Unable to set new current directory to %s", path.c_str()));
    return path;
}

void LogFileRun::OpenFirst(const std::filesystem::path& path, Outcome& outcome) {
    if (!device_.Open(FileDeviceConfig::LogWriter(path))) {
        outcome.problem = FormatString("Unable to open file %s.", path.c_str());
        if (const std::string reason = device_.LastFailure(); !reason.empty()) outcome.problem += " (" + reason + ")";
        outcome.lines.push_back(outcome.problem);
        return;
    }
    current_ = path;
    outcome.fileOpened = true;
    outcome.failed = false;
    outcome.lines.push_back(FormatString("Start Logging to %s\n", path.c_str()));
    if (const uint64_t dropped = device_.HeldBytesDropped()) {
        outcome.lines.push_back(FormatString("%llu bytes received before the file opened could not be kept",
                                             (unsigned long long)dropped));
    }
}

void LogFileRun::SwitchTo(const std::filesystem::path& path, const std::filesystem::path& folder,
                          Outcome& outcome) {
    // The new file must exist before the device lets go of the current one.
    if (!files_.CreateEmptyFile(path)) {
        outcome.lines.push_back(
            FormatString("Unable to create file %s in folder %s.", path.filename().c_str(), folder.c_str()));
        return;
    }
    if (device_.Reconfigure(FileDeviceConfig::LogWriter(path))) {
        current_ = path;
        outcome.fileOpened = true;
        outcome.failed = false;
        outcome.lines.push_back(FormatString("Continue Logging to %s\n", path.c_str()));
        return;
    }
    outcome.lines.push_back(
        FormatString("Unable to create file %s in folder %s.", path.filename().c_str(), folder.c_str()));
    KeepCurrent(outcome);
}

void LogFileRun::KeepCurrent(Outcome& outcome) {
    const std::string config = FileDeviceConfig::LogAppender(current_);
    bool resumed = device_.Reconfigure(config);
    if (!resumed) {
        // The device may have gone with the failed switch; whether logging goes on is the
        // fresh open's answer, so the close's own result tells nothing more.
        device_.Close();
        resumed = device_.Open(config);
    }
    if (resumed) return;
    outcome.problem = FormatString("Logging stopped: %s cannot be written", current_.c_str());
    outcome.lines.push_back(outcome.problem);
    current_.clear();
}
