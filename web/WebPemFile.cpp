/*
 * Reads a TLS certificate or key file whole into the caller's string. It refuses anything that is
 * not a regular file within kMostBytes or that lacks a PEM "-----BEGIN " line. Once reading has
 * begun, the buffer is wiped on every failure, so a partial key is not left in memory.
 */
#include "web/WebPemFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Far more than a certificate chain; a bigger file is not one.
constexpr off_t kMostBytes = 1024 * 1024;

}  // namespace

bool ReadWebPemFile(const std::string& path, const std::string& what, std::string* text, std::string* error) {
    const std::string failure = "Cannot read the web server's TLS " + what + " " + path + ": ";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        *error = failure + std::strerror(errno);
        return false;
    }
    struct stat status {};
    // The checks use fstat on the open descriptor, not the path, so they hold for the file
    // actually read. A FIFO or device fails S_ISREG.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > kMostBytes) {
        ::close(fd);
        *error = failure + "not a PEM file.";
        return false;
    }
    // The old contents are zeroed before resize, which may move the buffer and free the old one.
    WipeWebSecret(text);
    text->resize(static_cast<size_t>(status.st_size));
    size_t done = 0;
    while (done < text->size()) {
        const ssize_t got = ::read(fd, text->data() + done, text->size() - done);
        if (got < 0 && errno == EINTR) continue;
        // A read of 0 before the size fstat gave means the file shrank. cause then stays 0, which
        // selects the matching message.
        if (got <= 0) {
            const int cause = got < 0 ? errno : 0;
            ::close(fd);
            WipeWebSecret(text);
            *error = failure + (cause ? std::strerror(cause) : "the file got shorter while it was read.");
            return false;
        }
        done += static_cast<size_t>(got);
    }
    ::close(fd);
    if (text->find("-----BEGIN ") == std::string::npos) {
        WipeWebSecret(text);
        *error = failure + "not a PEM file.";
        return false;
    }
    return true;
}

void WipeWebSecret(std::string* text) {
    // explicit_bzero is not dropped as a dead store, as a memset before clear may be.
    if (!text->empty()) ::explicit_bzero(text->data(), text->size());
    text->clear();
}
