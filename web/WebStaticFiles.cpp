/*
 * Maps a request path to a file inside the site folder and opens it. WebSitePath checks each
 * segment and builds the file path, WebOpenRegularFile opens and stats it without blocking, and
 * Open adds the media type from the extension and an entity tag from size and modification time,
 * which Matches later compares with a browser's If-None-Match.
 */
#include "web/WebStaticFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <utility>
#include <vector>

WebStaticFiles::WebStaticFiles(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::filesystem::path WebSitePath(const std::filesystem::path& folder, const std::string& path) {
    // Only absolute request paths are taken; an empty folder means no site, so every path is
    // refused.
    if (folder.empty() || path.empty() || path.front() != '/') return {};
    if (path == "/") return folder / "index.html";
    std::filesystem::path result = folder;
    size_t start = 1;
    // Splits on '/' from just after the leading one: "/css/app.css" gives the segments "css" and
    // "app.css", so folder/css/app.css. The loop ends once start passes the end of the path.
    while (start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string segment = path.substr(start, end - start);
        // An empty segment ("//", a trailing '/') would name a folder; '.' first covers ".", ".."
        // and hidden files.
        if (segment.empty() || segment.front() == '.') return {};
        // Backslashes and control bytes, NUL among them, are refused in any segment.
        if (std::any_of(segment.begin(), segment.end(),
                        [](unsigned char c) { return c == '\\' || c == '\0' || std::iscntrl(c); }))
            return {};
        result /= segment;
        start = end + 1;
    }
    return result;
}

bool WebPathIsPlain(const std::string& path) {
    size_t start = 0;
    // Unlike WebSitePath, empty segments pass here; only exact "." and ".." are refused, so
    // "/a/../b" is false while "/a//b" is true.
    while (start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string segment = path.substr(start, end - start);
        if (segment == "." || segment == "..") return false;
        start = end + 1;
    }
    return true;
}

std::string WebMediaType(const std::string& fileName) {
    static const std::vector<std::pair<std::string, std::string>> kTypes = {
        {".html", "text/html; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".json", "application/json"},
        {".map", "application/json"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
        {".ico", "image/x-icon"},
        {".woff2", "font/woff2"},
        {".txt", "text/plain; charset=utf-8"},
        {".webmanifest", "application/manifest+json"},
    };
    std::string lower = fileName;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    for (const auto& [extension, type] : kTypes) {
        // The name must be longer than the extension, so a bare ".css" is octet-stream; matching
        // is on the lowercased name, so "App.JS" is JavaScript.
        if (lower.size() > extension.size() && lower.ends_with(extension)) return type;
    }
    return "application/octet-stream";
}

int WebOpenRegularFile(const std::filesystem::path& path, uint64_t* size, int* status, int64_t* modifiedNs) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        *status = errno == ENOENT || errno == ENOTDIR || errno == ELOOP || errno == ENXIO ? 404 : 500;
        return -1;
    }
    struct stat info {};
    // Folders, FIFOs and devices are refused only after the open, since the check needs the
    // descriptor's stat.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        *status = 404;
        return -1;
    }
    // Reads of a regular file never wait; the flag only kept a FIFO from blocking the open.
    if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        ::close(fd);
        *status = 500;
        return -1;
    }
    *status = 200;
    *size = static_cast<uint64_t>(info.st_size);
    if (modifiedNs) *modifiedNs = int64_t(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    return fd;
}

WebStaticFile WebStaticFiles::Open(const std::string& path) const {
    WebStaticFile file;
    const std::filesystem::path filePath = WebSitePath(folder_, path);
    if (filePath.empty()) return file;
    int64_t modifiedNs = 0;
    file.fd = WebOpenRegularFile(filePath, &file.size, &file.status, &modifiedNs);
    if (file.fd < 0) return file;
    file.contentType = WebMediaType(filePath.filename().string());
    char tag[64];
    // Size and modification nanoseconds in hex, quoted: a file of 255 bytes changed at 4096 ns
    // gives "ff-1000".
    std::snprintf(tag, sizeof tag, "\"%llx-%llx\"", static_cast<unsigned long long>(file.size),
                  static_cast<unsigned long long>(modifiedNs));
    file.entityTag = tag;
    return file;
}

bool WebStaticFiles::Matches(const std::string& ifNoneMatch, const std::string& entityTag) {
    // A list of tags, each perhaps weak ("W/"), or "*".
    size_t start = 0;
    // Each comma-separated entry is trimmed and loses any W/ prefix, so W/"ff-1000" matches
    // "ff-1000". An empty entity tag matches nothing, not even "*".
    while (start < ifNoneMatch.size()) {
        size_t end = ifNoneMatch.find(',', start);
        if (end == std::string::npos) end = ifNoneMatch.size();
        std::string tag = ifNoneMatch.substr(start, end - start);
        tag.erase(0, tag.find_first_not_of(" \t"));
        tag.erase(tag.find_last_not_of(" \t") + 1);
        if (tag.starts_with("W/")) tag.erase(0, 2);
        if (!entityTag.empty() && (tag == "*" || tag == entityTag)) return true;
        start = end + 1;
    }
    return false;
}
