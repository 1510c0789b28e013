// Why a profile file cannot be edited: errno to failure, failure to its box text, and real paths.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "profiles/ProfileFileEditFailure.h"
#include "tests/support/TempDirectory.h"

namespace {

using Failure = ProfileFileEditFailure;

struct ErrnoCase {
    int error;
    Failure failure;
};

const ErrnoCase kErrnoCases[] = {
    {0, Failure::kNone},
    {ENOENT, Failure::kNotFound},
    {ENOTDIR, Failure::kBadPath},
    {ENAMETOOLONG, Failure::kBadPath},
    {EINVAL, Failure::kBadPath},
    {ELOOP, Failure::kBadPath},
    {EISDIR, Failure::kBadPath},
    {EACCES, Failure::kAccessDenied},
    {EPERM, Failure::kAccessDenied},
    {EROFS, Failure::kAccessDenied},
    {EBUSY, Failure::kSharing},
    {ETXTBSY, Failure::kSharing},
    {EAGAIN, Failure::kSharing},
    {EIO, Failure::kUnexpected},
    {ENOMEM, Failure::kUnexpected},
    {EMFILE, Failure::kUnexpected},
};

TEST(ProfileFileEditFailureTest, EachErrnoStandsForItsFailure) {
    for (const ErrnoCase& c : kErrnoCases)
        EXPECT_EQ(ProfileFileEditFailureOf(c.error), c.failure) << "errno " << c.error;
}

struct TextCase {
    Failure failure;
    const char* text;
};

TEST(ProfileFileEditFailureTest, EachFailureHasItsOwnText) {
    const std::string file = "/profiles/base station.kpf";
    const TextCase cases[] = {
        {Failure::kNone, ""},
        {Failure::kNotFound, "File /profiles/base station.kpf was not found."},
        {Failure::kBadPath, "The specified path for /profiles/base station.kpf was not found."},
        {Failure::kAccessDenied, "The operating system denied access to file /profiles/base station.kpf."},
        {Failure::kSharing, "A sharing violation occurred trying to access file /profiles/base station.kpf."},
        {Failure::kUnexpected,
         "An unexpected error occurred trying to open file /profiles/base station.kpf."},
    };
    for (const TextCase& c : cases) EXPECT_EQ(ProfileFileEditFailureText(c.failure, file), c.text);
}

TEST(ProfileFileEditFailureTest, RealPathsAreCheckedByOpeningThem) {
    TempDirectory folder;
    const std::string file = folder.Write("base.kpf", "[DATUM]WGS84\r\n");
    const std::string pipe = folder.PathOf("pipe.kpf");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    struct PathCase {
        std::string path;
        Failure failure;
    };
    const PathCase cases[] = {
        {file, Failure::kNone},
        {folder.PathOf("rover.kpf"), Failure::kNotFound},
        {folder.PathOf("absent/rover.kpf"), Failure::kBadPath},
        {folder.Path().string(), Failure::kBadPath},
        {file + "/rover.kpf", Failure::kBadPath},
        {folder.PathOf(std::string(300, 'x') + ".kpf"), Failure::kBadPath},
        {pipe, Failure::kUnexpected},
    };
    for (const PathCase& c : cases) EXPECT_EQ(CheckProfileFileOpens(c.path), c.failure) << c.path;
}

}  // namespace
