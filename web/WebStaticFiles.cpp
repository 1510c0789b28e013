#include "web/WebStaticFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <utility>
#include <vector>

WebStaticFiles::WebStaticFiles(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::filesystem::path WebSitePath(const std::filesystem::path& folder, const std::string& path) {
    if (folder.empty() || path.empty() || path.front() != '/') return {};
    if (path == "/") return folder / "index.html";
    std::filesystem::path result = folder;
    size_t start = 1;
    while (start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string segment = path.substr(start, end - start);
        // An empty segment ("//", a trailing '/') would name a folder; '.' first covers ".", ".."
        // and hidden files.
        if (segment.empty() || segment.front() == '.') return {};
        if (std::any_of(segment.begin(), segment.end(),
                        [](unsigned char c) { return c == '\\' || c == '\0' || std::iscntrl(c); }))
            return {};
        result /= segment;
        start = end + 1;
    }
    return result;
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
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const auto& [extension, type] : kTypes) {
        if (lower.size() > extension.size() && lower.ends_with(extension)) return type;
    }
    return "application/octet-stream";
}

WebStaticFile WebStaticFiles::Open(const std::string& path) const {
    WebStaticFile file;
    const std::filesystem::path filePath = WebSitePath(folder_, path);
    if (filePath.empty()) return file;
    const int fd = ::open(filePath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        if (errno != ENOENT && errno != ENOTDIR) file.status = 500;
        return file;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return file;
    }
    // Reads of a regular file never wait; the flag only kept a FIFO from blocking the open.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    file.status = 200;
    file.fd = fd;
    file.size = static_cast<uint64_t>(status.st_size);
    file.contentType = WebMediaType(filePath.filename().string());
    return file;
}
