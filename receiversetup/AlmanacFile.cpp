/*
 * Reads and writes almanac files. ScanAlmanacFile feeds the file through AlmanacFrameScanner in
 * 4096-byte chunks and stops at the first complete frame. WriteAlmanacFile writes one frame's
 * bytes to a new or truncated file.
 */
#include "receiversetup/AlmanacFile.h"
#include "platform/UniqueFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "receiversetup/AlmanacFrameScanner.h"

AlmanacFileScan ScanAlmanacFile(const std::string& path) {
    AlmanacFileScan scan;
    UniqueFile file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        scan.outcome = AlmanacFileScan::Outcome::kCannotOpen;
        return scan;
    }
    AlmanacFrameScanner scanner;
    char chunk[4096];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) {
        for (size_t i = 0; i < got; ++i) {
            if (scanner.Push(chunk[i])) {
                scan.outcome = AlmanacFileScan::Outcome::kFound;
                scan.frame = scanner.Frame();
                return scan;
            }
        }
    }
    // A read error wins over any frame that Finish could still recover. At end of file, Finish
    // refuses the open candidate so that a frame starting inside it can still be found.
    if (std::ferror(file.get())) {
        scan.outcome = AlmanacFileScan::Outcome::kReadError;
    } else if (scanner.Finish()) {
        scan.outcome = AlmanacFileScan::Outcome::kFound;
        scan.frame = scanner.Frame();
    } else {
        scan.outcome = AlmanacFileScan::Outcome::kNoFrame;
    }
    return scan;
}

bool WriteAlmanacFile(const std::string& path, const std::string& frame, std::string* error) {
    FILE* raw = std::fopen(path.c_str(), "wb");
    if (raw == nullptr) {
        *error = std::strerror(errno);
        return false;
    }
    const size_t written = std::fwrite(frame.data(), 1, frame.size(), raw);
    // errno is saved before fclose, which may change it. fclose still runs after a short write so
    // the handle is released, and its own failure, such as a flush error, is reported separately.
    const int writeErrno = errno;
    const bool closed = std::fclose(raw) == 0;
    if (written != frame.size()) {
        *error = std::strerror(writeErrno);
        return false;
    }
    if (!closed) {
        *error = std::strerror(errno);
        return false;
    }
    return true;
}
