#include "profiles/ProfileFileEditFailure.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace {

// A missing file in a folder that is not there either.
bool FolderIsMissing(const std::string& file) {
    std::filesystem::path folder = std::filesystem::path(file).parent_path();
    if (folder.empty()) folder = ".";
    std::error_code error;
    return !std::filesystem::is_directory(folder, error);
}

}  // namespace

ProfileFileEditFailure ProfileFileEditFailureOf(int error) {
    switch (error) {
        case 0:
            return ProfileFileEditFailure::kNone;
        case ENOENT:
            return ProfileFileEditFailure::kNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
        case EINVAL:
        case ELOOP:
        case EISDIR:
            return ProfileFileEditFailure::kBadPath;
        case EACCES:
        case EPERM:
        case EROFS:
            return ProfileFileEditFailure::kAccessDenied;
        case EBUSY:
        case ETXTBSY:
        case EAGAIN:
            return ProfileFileEditFailure::kSharing;
        default:
            return ProfileFileEditFailure::kUnexpected;
    }
}

ProfileFileEditFailure CheckProfileFileOpens(const std::string& file) {
    // Non-blocking, so that a named pipe cannot hold the user interface.
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        const int error = errno;
        if (error == ENOENT && FolderIsMissing(file)) return ProfileFileEditFailure::kBadPath;
        return ProfileFileEditFailureOf(error);
    }
    struct stat status {};
    const bool known = ::fstat(descriptor, &status) == 0;
    const int statError = errno;
    ::close(descriptor);
    if (!known) return ProfileFileEditFailureOf(statError);
    if (S_ISDIR(status.st_mode)) return ProfileFileEditFailureOf(EISDIR);
    if (!S_ISREG(status.st_mode)) return ProfileFileEditFailure::kUnexpected;
    return ProfileFileEditFailure::kNone;
}

std::string ProfileFileEditFailureText(ProfileFileEditFailure failure, const std::string& file) {
    switch (failure) {
        case ProfileFileEditFailure::kNone:
            return "";
        case ProfileFileEditFailure::kNotFound:
            return "File " + file + " was not found.";
        case ProfileFileEditFailure::kBadPath:
            return "The specified path for " + file + " was not found.";
        case ProfileFileEditFailure::kAccessDenied:
            return "The operating system denied access to file " + file + ".";
        case ProfileFileEditFailure::kSharing:
            return "A sharing violation occurred trying to access file " + file + ".";
        case ProfileFileEditFailure::kUnexpected:
            break;
    }
    return "An unexpected error occurred trying to open file " + file + ".";
}
