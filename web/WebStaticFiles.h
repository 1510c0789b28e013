#pragma once
// The page's files from one folder: a request path to an open file, never outside the folder.
// A path with an empty, "." or ".." segment, a hidden name or a backslash is refused before the
// file system is asked; "/" is index.html; folders are not listed. Links placed in the folder
// (the chart library from the system's JavaScript folder) are followed.

#include <cstdint>
#include <filesystem>
#include <string>

struct WebStaticFile {
    int status = 404;  // 200 with an open descriptor, else 404 (or 500 when the folder cannot be read)
    int fd = -1;       // the caller owns it
    uint64_t size = 0;
    std::string contentType;
    // Changes whenever the file does (its size and time), so a browser's copy is checked cheaply.
    std::string entityTag;
};

class WebStaticFiles {
  public:
    explicit WebStaticFiles(std::filesystem::path folder);
    // path: the request's decoded path, starting with '/'.
    WebStaticFile Open(const std::string& path) const;

    // Whether an If-None-Match header's value names the file's entity tag (the browser's copy is current).
    static bool Matches(const std::string& ifNoneMatch, const std::string& entityTag);

  private:
    std::filesystem::path folder_;
};

// The media type a file name's extension gives ("text/css; charset=utf-8"); a name the page does not
// use is application/octet-stream.
std::string WebMediaType(const std::string& fileName);

// Opens a regular file for reading without waiting (a FIFO put in its place would block the open):
// its descriptor and size (and, when asked, the time it last changed in nanoseconds since 1970),
// or -1 with 404 (not there, not a regular file) or 500 in *status.
int WebOpenRegularFile(const std::filesystem::path& path, uint64_t* size, int* status,
                       int64_t* modifiedNs = nullptr);

// False for a path with a "." or ".." segment, which no browser sends (it resolves them first): such a
// path is refused whatever it names, so no route's prefix can be walked out of.
bool WebPathIsPlain(const std::string& path);

// The file path path names inside the folder; empty when the path is refused.
std::filesystem::path WebSitePath(const std::filesystem::path& folder, const std::string& path);
