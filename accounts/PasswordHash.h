#pragma once
// Salted password hashes in crypt(3)'s form, through libcrypt: made with a fresh salt from the
// system's random source, checked by hashing the offered password with the stored salt. Only the
// strong schemes are taken: SHA-512 crypt ("$6$") and bcrypt ("$2y$", "$2b$").

#include <optional>
#include <string>
#include <string_view>

class PasswordHash {
  public:
    enum class Scheme { kSha512, kBcrypt };

    // A new hash of password; empty when the system cannot make one.
    static std::optional<std::string> Make(std::string_view password, Scheme scheme);
    // Whether password hashes to hash. A hash of a scheme not taken never matches.
    static bool Matches(std::string_view password, const std::string& hash);
    // Empty for a hash of a taken scheme; otherwise why it is not, for the user.
    static std::optional<std::string> Refusal(std::string_view hash);
};
