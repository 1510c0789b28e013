#include "converter/BatchOutputGuard.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>

namespace fs = std::filesystem;

BatchOutputGuard::~BatchOutputGuard() {
    std::error_code ignored;  // nothing is left to report to
    RemoveWorkFolder(ignored);
}

bool BatchOutputGuard::BeginFile(std::string& workDirectory, std::string& error) {
    std::error_code failure;
    if (!RemoveWorkFolder(failure)) {
        error = "Unable to remove the work folder " + work_.string() + ": " + failure.message();
        return false;
    }
    std::string pattern = outputDirectory_ + ".obsforge-work-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        error = "Unable to create a work folder in the output directory " + outputDirectory_ + ": " +
                std::strerror(errno);
        return false;
    }
    work_ = pattern;
    workDirectory = pattern + "/";
    return true;
}

bool BatchOutputGuard::FinishFile(std::vector<std::string>& refused, std::string& error) {
    if (work_.empty()) return true;
    std::set<std::string> names;
    std::error_code failure;
    for (fs::directory_iterator entry(work_, failure), end; !failure && entry != end;
         entry.increment(failure)) {
        if (entry->is_regular_file(failure)) names.insert(entry->path().filename().string());
    }
    bool moved = !failure;
    if (failure) error = "Unable to list the work folder " + work_.string() + ": " + failure.message();

    for (const std::string& name : names) {
        const std::string target = outputDirectory_ + name;
        if (written_.count(name) != 0) {
            refused.push_back(target);
            continue;
        }
        fs::rename(work_ / name, target, failure);
        if (failure) {
            if (moved)
                error =
                    "Unable to move " + (work_ / name).string() + " to " + target + ": " + failure.message();
            moved = false;
            continue;
        }
        written_.insert(name);
    }
    const std::string folder = work_.string();
    if (!RemoveWorkFolder(failure) && moved) {
        error = "Unable to remove the work folder " + folder + ": " + failure.message();
        moved = false;
    }
    return moved;
}

bool BatchOutputGuard::DiscardFile(std::string& error) {
    const std::string folder = work_.string();
    std::error_code failure;
    if (RemoveWorkFolder(failure)) return true;
    error = "Unable to remove the work folder " + folder + ": " + failure.message();
    return false;
}

bool BatchOutputGuard::RemoveWorkFolder(std::error_code& failure) {
    failure.clear();
    if (work_.empty()) return true;
    fs::remove_all(work_, failure);
    if (failure) return false;
    work_.clear();
    return true;
}
