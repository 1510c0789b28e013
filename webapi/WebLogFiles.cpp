/*
 * Lists and finds the files a user may fetch from the log folder and the RINEX folder. Names are
 * first checked as plain single names, then each is looked at with lstat so that only regular
 * files count, each entry keeping its size, modification time and whether the name looks like
 * RINEX. List sorts them newest first; Find looks in the log folder before the RINEX folder.
 */
#include "webapi/WebLogFiles.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cctype>
#include <system_error>

namespace {

std::optional<WebLogFile> Entry(const std::filesystem::path& folder, const std::string& name) {
    const std::filesystem::path path = folder / name;
    struct stat info {};
    // lstat: a link is not followed out of the folder.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    WebLogFile file;
    file.name = name;
    file.path = path;
    // st_mtim carries nanoseconds, so files written within the same second still sort by time.
    file.size = uint64_t(info.st_size);
    file.time = std::chrono::system_clock::time_point(std::chrono::seconds(info.st_mtim.tv_sec) +
                                                      std::chrono::nanoseconds(info.st_mtim.tv_nsec));
    file.rinex = WebLogFiles::IsRinexName(name);
    return file;
}

// The log folder, and the RINEX folder unless it is the same one.
std::vector<std::filesystem::path> Folders(const WebLogFolders& folders) {
    std::vector<std::filesystem::path> list;
    if (!folders.logs.empty()) list.push_back(folders.logs);
    const std::filesystem::path rinex = folders.RinexFolder();
    std::error_code error;
    // When logs is empty the RINEX folder is listed alone; when equivalent cannot compare, as when
    // a folder is missing, the error_code form returns false and the RINEX folder is listed as
    // well.
    if (!rinex.empty() && (list.empty() || !std::filesystem::equivalent(rinex, list.front(), error)))
        list.push_back(rinex);
    return list;
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

bool WebLogFiles::IsPlainName(const std::string& name) {
    // A leading '.' rules out ".", ".." and hidden files, and with no separator a name cannot
    // reach outside its folder.
    if (name.empty() || name.size() > 255 || name[0] == '.') return false;
    for (const char c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    return true;
}

bool WebLogFiles::IsRinexName(const std::string& name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    // A packing suffix is stripped first, so "site.rnx.gz" and "x.23o.Z" are judged by their inner
    // names.
    for (const char* packed : {".gz", ".z"})
        if (EndsWith(lower, packed)) lower.resize(lower.size() - std::string(packed).size());
    if (EndsWith(lower, ".rnx") || EndsWith(lower, ".crx")) return true;
    // NAMEDDDS.YYt: two digits of the year and the type letter.
    const size_t dot = lower.rfind('.');
    // The short form needs exactly three characters after the last dot: "abcd0010.23o" passes,
    // with 23 the year and o the type letter, while ".23x" fails.
    if (dot == std::string::npos || lower.size() - dot != 4) return false;
    const std::string suffix = lower.substr(dot + 1);
    return std::isdigit(static_cast<unsigned char>(suffix[0])) &&
           std::isdigit(static_cast<unsigned char>(suffix[1])) &&
           std::string("ondglhbmcp").find(suffix[2]) != std::string::npos;
}

std::vector<WebLogFile> WebLogFiles::List(const WebLogFolders& folders) {
    std::vector<WebLogFile> files;
    for (const std::filesystem::path& folder : Folders(folders)) {
        std::error_code error;
        // A folder that cannot be opened gives an empty loop instead of an exception, because the
        // error_code form is used.
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            const std::string name = entry.path().filename().string();
            if (!IsPlainName(name)) continue;
            if (std::optional<WebLogFile> file = Entry(folder, name)) files.push_back(std::move(*file));
        }
    }
    std::sort(files.begin(), files.end(), [](const WebLogFile& a, const WebLogFile& b) {
        // Files with the same time fall back to name order, so the list comes out in the same
        // order on each call.
        return a.time != b.time ? a.time > b.time : a.name < b.name;
    });
    return files;
}

std::optional<WebLogFile> WebLogFiles::Find(const WebLogFolders& folders, const std::string& name) {
    // The name is checked before any path is built, so "../x" or "a/b" finds nothing.
    if (!IsPlainName(name)) return std::nullopt;
    for (const std::filesystem::path& folder : Folders(folders))
        if (std::optional<WebLogFile> file = Entry(folder, name)) return file;
    return std::nullopt;
}

std::optional<uint64_t> WebLogFiles::FreeBytes(const std::filesystem::path& folder) {
    struct statvfs info {};
    if (folder.empty() || ::statvfs(folder.c_str(), &info) != 0) return std::nullopt;
    // f_bavail counts the blocks free to unprivileged users, in units of f_frsize: 1000 blocks of
    // 4096 bytes give 4096000.
    return uint64_t(info.f_bavail) * uint64_t(info.f_frsize);
}
