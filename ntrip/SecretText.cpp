#include "ntrip/SecretText.h"

#include <string_view>

namespace {

constexpr char kMask[] = "***";

bool EndsAddress(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '"' || c == '\''; }

}  // namespace

std::string WithoutSecret(std::string text, const std::string& secret) {
    if (secret.empty()) return text;
    for (size_t at = text.find(secret); at != std::string::npos;
         at = text.find(secret, at + sizeof kMask - 1))
        text.replace(at, secret.size(), kMask);
    return text;
}

std::string WithoutUrlPasswords(std::string text) {
    for (size_t scheme = text.find("://"); scheme != std::string::npos;
         scheme = text.find("://", scheme + 3)) {
        const size_t userStart = scheme + 3;
        size_t end = userStart;
        while (end < text.size() && !EndsAddress(text[end])) ++end;
        const std::string_view address = std::string_view(text).substr(userStart, end - userStart);
        const size_t at = address.rfind('@');
        if (at == std::string_view::npos) continue;
        const size_t colon = address.substr(0, at).find(':');
        if (colon == std::string_view::npos || colon + 1 == at) continue;
        text.replace(userStart + colon + 1, at - colon - 1, kMask);
    }
    return text;
}
