#include "accounts/PasswordHash.h"

#include <crypt.h>

#include <memory>

namespace {

bool IsStrongScheme(std::string_view hash) {
    return hash.starts_with("$6$") || hash.starts_with("$2y$") || hash.starts_with("$2b$");
}

// Every character of the hash, whatever the first difference, so the time taken does not tell
// how much of it matched.
bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    unsigned char difference = 0;
    for (size_t i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

}  // namespace

std::optional<std::string> PasswordHash::Make(std::string_view password, Scheme scheme) {
    if (password.find('\0') != std::string_view::npos) return std::nullopt;
    char salt[CRYPT_GENSALT_OUTPUT_SIZE];
    // Null random bytes: libcrypt takes them from the system's own source.
    if (crypt_gensalt_rn(scheme == Scheme::kSha512 ? "$6$" : "$2b$", 0, nullptr, 0, salt, sizeof salt) == nullptr)
        return std::nullopt;
    auto data = std::make_unique<crypt_data>();
    const char* hash = crypt_rn(std::string(password).c_str(), salt, data.get(), sizeof *data);
    if (hash == nullptr || hash[0] == '*') return std::nullopt;
    return std::string(hash);
}

bool PasswordHash::Matches(std::string_view password, const std::string& hash) {
    if (!IsStrongScheme(hash) || password.find('\0') != std::string_view::npos) return false;
    auto data = std::make_unique<crypt_data>();
    const char* computed = crypt_rn(std::string(password).c_str(), hash.c_str(), data.get(), sizeof *data);
    return computed != nullptr && computed[0] != '*' && SameText(computed, hash);
}

std::optional<std::string> PasswordHash::Refusal(std::string_view hash) {
    if (IsStrongScheme(hash)) {
        // A broken hash is refused now, not found out at each login: hashing with it as the
        // setting gives a hash of its own length only when it has its salt and its checksum.
        auto data = std::make_unique<crypt_data>();
        const char* check = crypt_rn("", std::string(hash).c_str(), data.get(), sizeof *data);
        if (check == nullptr || check[0] == '*' || std::string_view(check).size() != hash.size())
            return "a damaged hash";
        return std::nullopt;
    }
    if (hash.starts_with("$apr1$")) return "an MD5 (apr1) hash, which is too weak";
    if (hash.starts_with("$1$")) return "an MD5 crypt hash, which is too weak";
    if (hash.starts_with("{SHA}")) return "an unsalted SHA-1 hash, which is too weak";
    if (hash.starts_with("$2a$")) return "an old bcrypt ($2a$) hash: make it again";
    if (hash.starts_with("$")) return "a hash of a scheme not taken";
    if (hash.size() == 13) return "a DES crypt hash (or a plain password), which is too weak";
    return "no hash (a plain password?)";
}
