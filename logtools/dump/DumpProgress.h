#pragma once
// How far a worker has read its log, for the progress bar.

#include <cstdint>
#include <cstdio>

// Length of the open file in bytes (0 when it cannot be told); the position is kept.
int64_t LogSizeOf(FILE* log);

// Whole percent (toward zero) of size read at position, 0..100. An empty log counts as all read.
int ReadPercent(int64_t position, int64_t size);
