#pragma once
// The user height map a path names, opened and checked the way the loader's path box shows it:
// off the UI thread, and never waiting on a FIFO or a device.

#include <string>

#include "loaders/tables/GeoidGridHeader.h"
#include "platform/RegularFile.h"

struct GeoidUserMapFile {
    // Open at the map when the path names a regular file; null otherwise.
    UniqueFile file;
    // The header fields are shown only for a header that gives the grid's size.
    bool sized = false;
    GeoidGridHeader header;
    // Why the map cannot be loaded; empty when it can, and when nothing could be opened.
    std::string problem;

    static GeoidUserMapFile Open(const std::string& path);
};
