#pragma once
// The web gate's secrets (session and CSRF tokens): 256 bits from the system's random source,
// written as 64 lower-case hex digits. Tokens are compared in a time that does not depend on where
// they differ, and sessions are found by a token's SHA-256 digest, so no lookup compares a secret.

#include <optional>
#include <string>
#include <string_view>

inline constexpr size_t kWebTokenLength = 64;

// Empty when the system gives no random bytes.
std::optional<std::string> MakeWebToken();
// Bytes as lower-case hex digits, two a byte.
std::string WebHexOf(std::string_view bytes);
// Whether text has a token's form; anything else is no token of ours, whatever it holds.
bool IsWebTokenForm(std::string_view text);
bool SameWebToken(std::string_view a, std::string_view b);
// The token's SHA-256 digest (raw bytes); empty when OpenSSL cannot make one.
std::optional<std::string> WebTokenDigest(std::string_view token);
