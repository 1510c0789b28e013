#include "platform/LargeBlocksReturned.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

// Under ASan the sanitizer's allocator serves malloc, and glibc's threshold means nothing.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)

namespace {

long ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// A picture-sized block, filled and freed.
void FillAndFree(size_t bytes) {
    char* block = static_cast<char*>(std::malloc(bytes));
    ASSERT_NE(block, nullptr);
    std::memset(block, 0x5A, bytes);
    // Keeps the writes from being dropped with the block.
    volatile char last = block[bytes - 1];
    (void)last;
    std::free(block);
}

}  // namespace

// glibc alone would serve the second block from the heap, once the first one's free raised its
// threshold, and keep it resident after the free.
TEST(LargeBlocksReturned, AFreedLargeBlockIsNotKeptResidentAfterTheFirst) {
    KeepLargeBlocksReturned();
    constexpr size_t kBlock = 6 * 1024 * 1024;
    FillAndFree(kBlock);
    const long before = ResidentKb();
    ASSERT_GT(before, 0);
    FillAndFree(kBlock);
    FillAndFree(kBlock / 2);
    EXPECT_LT(ResidentKb() - before, long(kBlock / 1024 / 4));
}
#endif
