#pragma once
// The tolerant reader of the framed log: binary frames are returned whole, ASCII reply lines,
// damaged frames and stray bytes are skipped.

#include <cstdio>

// Buffer size the conversion's first pass reads frames into.
inline constexpr int kLogFrameBufferSize = 40960;

// The next binary frame's total length (> 0) with the frame in buffer; 0 at the end of the file;
// -1 when a name grew to size bytes without its ']'.
int ReadLogFrame(FILE* log, char* buffer, int size);
