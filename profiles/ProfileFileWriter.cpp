#include "profiles/ProfileFileWriter.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "message/TextHelpers.h"

ProfileFileWriter::~ProfileFileWriter() { Discard(); }

bool ProfileFileWriter::Open(const std::string& path) {
    Discard();
    std::string pattern = path + ".partXXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0) return false;
    fchmod(fd, 0644);  // mkstemp makes it private; a profile is an ordinary file
    file_ = fdopen(fd, "wb");
    if (file_ == nullptr) {
        close(fd);
        unlink(pattern.c_str());
        return false;
    }
    path_ = path;
    temporaryPath_ = pattern;
    return true;
}

bool ProfileFileWriter::WriteLine(const std::string& line) {
    return file_ != nullptr && WriteTextMode(file_, line);
}

bool ProfileFileWriter::Commit() {
    if (file_ == nullptr) return false;
    const bool flushed = std::fflush(file_) == 0 && fsync(fileno(file_)) == 0;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!flushed || !closed || std::rename(temporaryPath_.c_str(), path_.c_str()) != 0) {
        unlink(temporaryPath_.c_str());
        return false;
    }
    return true;
}

void ProfileFileWriter::Discard() {
    if (file_ == nullptr) return;
    std::fclose(file_);
    file_ = nullptr;
    unlink(temporaryPath_.c_str());
}
