#pragma once
// How many file descriptors the test process holds open: a job that ends must leave the count as
// it found it.

#include <cstddef>

size_t OpenDescriptorCount();
