#pragma once
// Writes a profile file beside the user's file and puts it in place only when the whole profile
// has arrived, so a save that fails leaves the old file as it was. Lines are written as a
// text-mode stream of the receiver tools writes them: every LF as CR LF.

#include <cstdio>
#include <string>

class ProfileFileWriter {
  public:
    ProfileFileWriter() = default;
    ~ProfileFileWriter();  // discards an unfinished file
    ProfileFileWriter(const ProfileFileWriter&) = delete;
    ProfileFileWriter& operator=(const ProfileFileWriter&) = delete;

    // Starts a new file for path (an unfinished one is discarded); false when it cannot be made.
    bool Open(const std::string& path);
    bool IsOpen() const { return file_ != nullptr; }
    // False when no file is open or the stream refused a byte.
    bool WriteLine(const std::string& line);
    // Closes the file and puts it in place of path; false, with the old file kept, when that fails.
    bool Commit();
    // Closes and removes the unfinished file; the old file is kept.
    void Discard();

  private:
    FILE* file_ = nullptr;
    std::string path_;
    std::string temporaryPath_;
};
