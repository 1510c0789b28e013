#pragma once
// Decoding from a heap block of exactly the bytes handed over, so the sanitizer build sees any
// read past them.

#include <cstddef>
#include <string>

#include "message/CZephMessageBase.h"

bool DecodeExact(CZephMessageBase& message, const std::string& frame, size_t length);
bool DecodeExact(CZephMessageBase& message, const std::string& frame);
