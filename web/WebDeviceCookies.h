#pragma once
// A browser's proof that a user logged in from it before (a device cookie): failed logins made
// elsewhere for that user do not hold up a login from this browser, so nobody can lock a user out
// by failing in the user's name. Its value names the user (hex), a random device id and their
// HMAC-SHA256 under a key made at start; a cookie of an earlier run, another user's or one altered
// is worth nothing. Thread-safe after Open.

#include <optional>
#include <string>
#include <string_view>

class WebDeviceCookies {
  public:
    // False when the system gives no random bytes for the key.
    bool Open();
    // A new cookie value for the user; empty when the system gives no random bytes.
    std::optional<std::string> Issue(const std::string& user) const;
    // The device id when value is a cookie issued to this user; empty otherwise.
    std::optional<std::string> DeviceOf(std::string_view value, const std::string& user) const;

  private:
    std::string Signature(const std::string& userHex, std::string_view device) const;

    std::string key_;
};
