#include "tests/support/OpenDescriptors.h"

#include <filesystem>
#include <iterator>

size_t OpenDescriptorCount() {
    // The listing's own descriptor is counted every time alike.
    return size_t(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                std::filesystem::directory_iterator()));
}
