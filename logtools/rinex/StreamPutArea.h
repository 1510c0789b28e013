#pragma once
// Text built in place in a stream's own buffer, as putc_unlocked writes a byte there: a writer that
// knows how many bytes a record may take asks for that much room, builds the record in it and
// then moves the stream's write position past what it built. Where the room is not there (no
// buffer yet, a full one, a line-buffered, unbuffered or read-only stream, a C library other than
// glibc) the writer builds the record elsewhere and hands it to fwrite. A stream's write error
// then shows at its next flush (at the latest when it is closed), as it does for putc.
// Only one thread may use the stream.

#include <cstddef>
#include <cstdio>

// The stream's write position, when its buffer has room for bytes more; otherwise null.
inline char* StreamPutRoom(FILE* stream, size_t bytes) {
#if defined(__GLIBC__)
    char* const at = stream->_IO_write_ptr;
    if (at != nullptr && stream->_IO_write_end - at >= static_cast<ptrdiff_t>(bytes)) return at;
#else
    (void)stream;
    (void)bytes;
#endif
    return nullptr;
}

// Takes the bytes built from the position StreamPutRoom gave up to end into the stream.
inline void StreamPutCommit(FILE* stream, char* end) {
#if defined(__GLIBC__)
    stream->_IO_write_ptr = end;
#else
    (void)stream;
    (void)end;
#endif
}
