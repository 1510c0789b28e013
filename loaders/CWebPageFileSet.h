#pragma once
// The files of a web-page folder to upload: the folder must lie in a "QZT" or "OEM" tree; every
// file below it is listed, loaded whole with its CRC-16 one at a time, named as the receiver
// stores it ("A:/WEB" + the path from the tree folder on, upper-cased) and handed out in chunks.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class CWebPageFileSet {
  public:
    enum NextResult {
        kLoaded = 1,
        kEndOfList = 2,
        kEmptyList = 3,
        kCannotRead = 4,
        kTooLarge = 5,
        kEmptyFile = 6
    };
    static constexpr uint32_t kNormalLimit = 50000;
    static constexpr uint32_t kWideLimit = 1000000;
    // A target name and its NUL must fit one block's data.
    static constexpr size_t kMaxTargetName = 2047;

    struct CurrentFile {
        std::string name;
        std::string path;        // the real path it was read from
        std::string targetName;  // the receiver's name for it
        uint32_t sent = 0;
        uint32_t size = 0;
        uint16_t crc = 0;
    };

    // Upper-cased with '/' separators, blanks at either end removed, "//" made single (a leading
    // "//", a network share, becomes "\\").
    static std::string NormalisePath(const std::string& path);

    bool Open(const std::string& folder);
    int NextFile();
    bool HasMoreFiles();
    int ReadChunk(uint8_t* destination, int maximum);
    void RestartFile() { current_.sent = 0; }
    int GetProgress() const;
    // Nothing while no file is loaded.
    const CurrentFile* GetCurrentFile() const { return loaded_ ? &current_ : nullptr; }
    void SetLargeFileLimit(bool wide) { sizeLimit_ = wide ? kWideLimit : kNormalLimit; }
    const std::string& GetErrorText() const { return error_; }
    size_t FileCount() const { return files_.size(); }

  private:
    struct Entry {
        std::filesystem::path path;
        std::string normalised;
    };

    bool List(const std::filesystem::path& folder, const std::string& normalisedFolder);

    std::vector<Entry> files_;
    size_t position_ = 0;
    std::string base_;
    std::string error_;
    uint32_t sizeLimit_ = kNormalLimit;
    bool loaded_ = false;
    CurrentFile current_;
    std::vector<uint8_t> buffer_;
};
