#pragma once
// The text of the warning shown when running the multi-image download window fails.

#include <string>

// An exception's message, at most 200 characters, with a line end.
std::string UnifileTransferErrorText(const char* what);

// Shown for a failure that carries no message.
extern const char* const kUnifileTransferFailedText;
