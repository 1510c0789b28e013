#pragma once
// Counts every allocation of the program through operator new. Include it in exactly one source
// file of a test or benchmark program: it replaces the program's global operator new and delete.

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "tests/support/ProgramAllocations.h"

std::atomic<uint64_t> gProgramAllocations{0};

void* operator new(size_t size) {
    ++gProgramAllocations;
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
// GCC takes the free of a pointer from this operator new for a mismatch.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, size_t) noexcept { std::free(memory); }
#pragma GCC diagnostic pop
