#include "ntrip/ChunkedEncoder.h"

#include <cstdio>

std::string ChunkOf(std::string_view bytes) {
    if (bytes.empty()) return {};
    char size[20];
    const int length = std::snprintf(size, sizeof size, "%zX\r\n", bytes.size());
    std::string chunk(size, size_t(length));
    chunk.append(bytes);
    chunk += "\r\n";
    return chunk;
}
