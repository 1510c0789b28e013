/*
 * Issues and checks device cookies of the form USERHEX.DEVICE.SIGNATURE, where the signature is an
 * HMAC-SHA256 over USERHEX.DEVICE under a key drawn once by Open. Issue and DeviceOf both go
 * through Signature, so a cookie checks only under the key of the run that issued it, and only for
 * the user it names.
 */
#include "web/WebDeviceCookies.h"

#include "platform/OpenSslLibrary.h"
#include "web/WebToken.h"

bool WebDeviceCookies::Open() {
    std::optional<std::string> key = MakeWebToken();
    if (!key) return false;
    key_ = std::move(*key);
    return true;
}

// Empty when there is no key, OpenSSL did not load or HMAC fails; Issue and DeviceOf both treat an
// empty signature as a refusal.
std::string WebDeviceCookies::Signature(const std::string& userHex, std::string_view device) const {
    const std::string message = userHex + "." + std::string(device);
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // Without OpenSSL (the web server's start tells why) there is no signature.
    std::string unavailable;
    const OpenSslLibrary* crypto = LoadOpenSsl(&unavailable);
    if (key_.empty() || !crypto ||
        !crypto->HMAC(crypto->EVP_sha256(), key_.data(), int(key_.size()),
                      reinterpret_cast<const unsigned char*>(message.data()), message.size(), mac, &size))
        return {};
    return WebHexOf(std::string_view(reinterpret_cast<const char*>(mac), size));
}

std::optional<std::string> WebDeviceCookies::Issue(const std::string& user) const {
    const std::optional<std::string> device = MakeWebToken();
    if (!device) return std::nullopt;
    const std::string userHex = WebHexOf(user);
    const std::string signature = Signature(userHex, *device);
    if (signature.empty()) return std::nullopt;
    return userHex + "." + *device + "." + signature;
}

std::optional<std::string> WebDeviceCookies::DeviceOf(std::string_view value, const std::string& user) const {
    const std::string userHex = WebHexOf(user);
    // USERHEX.DEVICE.SIGNATURE, the last two of a token's form.
    if (value.size() != userHex.size() + 2 + 2 * kWebTokenLength || value.substr(0, userHex.size()) != userHex ||
        value[userHex.size()] != '.' || value[userHex.size() + 1 + kWebTokenLength] != '.')
        return std::nullopt;
    const std::string_view device = value.substr(userHex.size() + 1, kWebTokenLength);
    const std::string_view signature = value.substr(userHex.size() + 2 + kWebTokenLength);
    if (!IsWebTokenForm(device) || !IsWebTokenForm(signature)) return std::nullopt;
    // The signature is computed again under this run's key, so one from an earlier run, or one
    // whose user or device was altered, no longer matches.
    const std::string expected = Signature(userHex, device);
    if (expected.empty() || !SameWebToken(signature, expected)) return std::nullopt;
    return std::string(device);
}
