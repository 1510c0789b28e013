#pragma once
// The program's count of allocations through operator new, kept by CountedOperatorNew.h, which
// one source file of the program includes; the others read it through this.

#include <atomic>
#include <cstdint>

extern std::atomic<uint64_t> gProgramAllocations;
