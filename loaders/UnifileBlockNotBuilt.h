#pragma once
// What the multi-image download's error trace says of a boot-loader block it cannot build.

#include <string>

#include "loaders/BootLoadBlock.h"

// A count above the block limit, or data announced but absent.
std::string UnifileBlockNotBuiltText(const BootLoadBlock& block);
