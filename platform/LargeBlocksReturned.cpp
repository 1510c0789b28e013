#include "platform/LargeBlocksReturned.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void KeepLargeBlocksReturned() {
#if defined(__GLIBC__)
    // Setting it at all turns glibc's raising of it off.
    constexpr int kThresholdBytes = 128 * 1024;
    mallopt(M_MMAP_THRESHOLD, kThresholdBytes);
#endif
}
