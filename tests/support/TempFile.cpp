#include "tests/support/TempFile.h"

#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

TempFile::TempFile(std::string_view contents) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tessaview-test-XXXXXX").string();
    const int fd = mkstemp(pattern.data());
    if (fd < 0) throw std::runtime_error("cannot create a temporary file");
    path_ = pattern;
    size_t written = 0;
    while (written < contents.size()) {
        const ssize_t n = write(fd, contents.data() + written, contents.size() - written);
        if (n <= 0) {
            close(fd);
            throw std::runtime_error("cannot write a temporary file");
        }
        written += size_t(n);
    }
    close(fd);
}

TempFile::~TempFile() {
    if (reader_ != nullptr) std::fclose(reader_);
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
}

FILE* TempFile::OpenForReading() {
    if (reader_ != nullptr) std::fclose(reader_);
    reader_ = std::fopen(path_.c_str(), "rb");
    if (reader_ == nullptr) throw std::runtime_error("cannot open a temporary file");
    return reader_;
}
