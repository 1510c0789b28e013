/*
 * Makes random session and CSRF tokens as lowercase hex, checks their form, compares them in
 * constant time and hashes them with SHA-256 through the loaded OpenSSL library. Without OpenSSL
 * there is no digest and no two tokens compare equal.
 */
#include "web/WebToken.h"

#include <string.h>
#include <sys/random.h>

#include <cerrno>
#include <cstdint>

#include "platform/OpenSslLibrary.h"

namespace {

// Half the text length, since each random byte becomes two hex digits.
constexpr size_t kTokenBytes = kWebTokenLength / 2;

bool SystemRandomBytes(unsigned char* out, size_t size) {
    size_t filled = 0;
    while (filled < size) {
        const ssize_t got = getrandom(out + filled, size - filled, 0);
        // An interrupted call is retried; short reads add up until the buffer is full, and a zero
        // or failed read gives up.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        filled += size_t(got);
    }
    return true;
}

}  // namespace

std::optional<std::string> MakeWebToken() {
    unsigned char bytes[kTokenBytes];
    if (!SystemRandomBytes(bytes, sizeof bytes)) return std::nullopt;
    std::string token = WebHexOf(std::string_view(reinterpret_cast<const char*>(bytes), sizeof bytes));
    // The raw bytes are wiped from the stack once their hex form is made.
    explicit_bzero(bytes, sizeof bytes);
    return token;
}

std::string WebHexOf(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        // High nibble first: byte 0xa7 gives "a7".
        hex += kDigits[static_cast<unsigned char>(c) >> 4];
        hex += kDigits[static_cast<unsigned char>(c) & 0x0f];
    }
    return hex;
}

bool IsWebTokenForm(std::string_view text) {
    // Only lowercase digits pass, the form WebHexOf writes.
    if (text.size() != kWebTokenLength) return false;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

bool SameWebToken(std::string_view a, std::string_view b) {
    // The lengths are no secret: every token has the same. Without OpenSSL (the web server's start
    // tells why) nothing matches.
    std::string unavailable;
    const OpenSslLibrary* crypto = LoadOpenSsl(&unavailable);
    // CRYPTO_memcmp takes the same time wherever the bytes differ.
    return crypto && a.size() == b.size() && crypto->CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::optional<std::string> WebTokenDigest(std::string_view token) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // Without OpenSSL (the web server's start tells why) there is no digest.
    std::string unavailable;
    const OpenSslLibrary* crypto = LoadOpenSsl(&unavailable);
    if (!crypto ||
        crypto->EVP_Digest(token.data(), token.size(), digest, &size, crypto->EVP_sha256(), nullptr) != 1)
        return std::nullopt;
    // The raw binary digest, 32 bytes for SHA-256, not hex.
    return std::string(reinterpret_cast<const char*>(digest), size);
}
