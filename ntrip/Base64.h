#pragma once
// Base64 (RFC 4648, with padding) for the Basic authorization header.

#include <optional>
#include <string>
#include <string_view>

std::string Base64Encode(std::string_view bytes);
// Empty when the text is not padded Base64 of the standard alphabet.
std::optional<std::string> Base64Decode(std::string_view text);
