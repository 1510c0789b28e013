#include "loaders/UnifileTransferError.h"

#include <cstring>

const char* const kUnifileTransferFailedText = "Unable To Transfer Between Unifile Dialogs";

std::string UnifileTransferErrorText(const char* what) {
    constexpr size_t kMaxMessage = 200;
    const char* text = what != nullptr ? what : "";
    return std::string(text, strnlen(text, kMaxMessage)) + "\n";
}
