#pragma once
// Opens a file for reading only when it is a regular file. The open itself never waits: a FIFO
// with no writer, a device or a folder is refused without being read.

#include <string>

#include "platform/UniqueFile.h"

struct RegularFile {
    // Open "rb" at its start; null when the path could not be opened or was refused.
    UniqueFile file;
    // The path names something other than a regular file.
    bool notRegular = false;
};

RegularFile OpenRegularFile(const std::string& path);
