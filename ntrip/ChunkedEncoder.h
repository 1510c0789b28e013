#pragma once
// HTTP/1.1 chunked transfer coding, the sending side: each piece of data becomes one chunk.

#include <string>
#include <string_view>

// The chunk that carries bytes; none for no bytes, since an empty chunk would end the body.
std::string ChunkOf(std::string_view bytes);
