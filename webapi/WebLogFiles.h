#pragma once
// The files the web page may list, download, delete and convert: the regular files directly in
// the log folder and the RINEX folder, each named by its plain name alone. A name with a path in
// it, a hidden name (the conversions' work folders), a link or anything but a regular file is
// never reached. Qt-free; any thread.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct WebLogFolders {
    std::filesystem::path logs;     // where the logging run writes; empty: none
    std::filesystem::path rinex;    // where RINEX goes; empty: beside the logs
    std::filesystem::path writing;  // the log file being written now; empty: none

    std::filesystem::path RinexFolder() const { return rinex.empty() ? logs : rinex; }
};

struct WebLogFile {
    std::string name;
    std::filesystem::path path;
    uint64_t size = 0;
    std::chrono::system_clock::time_point time;
    bool rinex = false;  // else a log (or the base's .rtcm3 beside it)
};

class WebLogFiles {
  public:
    // Whether the text is a plain file name the page may name: not empty, no '/', no '\\', no
    // control character, not hidden, at most 255 bytes.
    static bool IsPlainName(const std::string& name);
    // Whether the name is a RINEX file's (3.0x long names, .rnx/.crx, and 2.x short names, gzipped
    // or compressed or not).
    static bool IsRinexName(const std::string& name);

    // Both folders' files, newest first.
    static std::vector<WebLogFile> List(const WebLogFolders& folders);
    // The file of that plain name in either folder; empty when there is none (or the name is no
    // plain name).
    static std::optional<WebLogFile> Find(const WebLogFolders& folders, const std::string& name);
    // The bytes free to an unprivileged writer on the folder's file system; empty when unknown.
    static std::optional<uint64_t> FreeBytes(const std::filesystem::path& folder);
};
