#pragma once
// The firmware loader's image, opened and read through before the upload, off the UI thread: a
// regular file only (a FIFO, a device or a folder is refused without being read), the address
// range of its S3 data, and whether it is for the board being loaded.

#include <cstdint>
#include <string>

#include "platform/Event.h"
#include "platform/UniqueFile.h"

struct FirmwareImageScan {
    enum class Board { kAny, kGnss, kPio };

    // Rewound; null when the image was refused.
    UniqueFile file;
    // Why the image could not be read, for the log; empty when it was read (also when it was
    // refused for another board).
    std::string error;
    uint32_t lowestAddress = 0xFFFFFFFF;
    uint32_t highestAddress = 0;

    // Stops between records once stop is set; a stopped scan is refused.
    static FirmwareImageScan Of(const std::string& path, Board board, const Event& stop);
};
