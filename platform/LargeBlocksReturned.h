#pragma once
// Large blocks go back to the system when freed, for a program that runs all day.

// glibc raises its mmap threshold to the size of each large block freed, up to 32 MB, after which
// blocks that size come from the heap and often stay resident when freed: a picture of the main
// window, a closed dialog's buffers. Fixing the threshold at its default keeps every block of
// 128 kB or more mapped on its own and returned when freed. Does nothing on other C libraries.
void KeepLargeBlocksReturned();
