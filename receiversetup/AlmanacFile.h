#pragma once
// Almanac files (".alm"): exactly the bytes of one "[ALM1B]" frame. Reading accepts any file
// that holds such a frame (a receiver log too) and takes its first one.

#include <string>

struct AlmanacFileScan {
    enum class Outcome { kFound, kNoFrame, kCannotOpen, kReadError };
    Outcome outcome = Outcome::kNoFrame;
    std::string frame;  // for kFound: through the CRC digits, then CR LF
};

AlmanacFileScan ScanAlmanacFile(const std::string& path);

// Creates or replaces the file with the frame's bytes. False, with the reason in *error, when the
// file cannot be created or not every byte reaches the disk.
bool WriteAlmanacFile(const std::string& path, const std::string& frame, std::string* error);
