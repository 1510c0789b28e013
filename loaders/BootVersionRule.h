#pragma once
// Whether a boot loader takes long data blocks, from its "[VERSION]BOOT1" / "BOOT2" answer: BOOT1
// after 1.1.4, BOOT2 after 0.7.2, or a version ending in a letter. A version whose numbers do not
// fit an int is not taken as a later one.

#include <cstddef>
#include <string>

// text is the answer after its keyword; only its first scanLimit characters are read.
bool BootVersionTakesLongBlocks(const std::string& text, size_t scanLimit);
