#pragma once
// A client's request to our caster, read as it arrives in pieces: the request line and the
// header fields up to the blank line. NTRIP 2 is told by its Ntrip-Version field.

#include <optional>
#include <string>
#include <string_view>

class CasterRequest {
  public:
    enum class Kind { kIncomplete, kComplete, kMalformed };

    static constexpr size_t kMaxHeaderBytes = 8 * 1024;

    // Bytes after the header (a v1 client's GGA) are left alone.
    Kind Feed(std::string_view bytes);

    const std::string& method() const { return method_; }
    // The mountpoint asked for, %-escapes decoded; empty for "/".
    const std::string& mountpoint() const { return mountpoint_; }
    bool ntrip2() const { return ntrip2_; }
    // From a Basic Authorization field; empty when there is none or it cannot be read.
    const std::optional<std::string>& user() const { return user_; }
    const std::string& password() const { return password_; }

  private:
    bool ParseRequestLine(std::string_view line);
    // False for a field that makes the request malformed.
    bool ParseField(std::string_view line);

    std::string header_;
    size_t lineStart_ = 0;
    bool lineSeen_ = false;
    Kind kind_ = Kind::kIncomplete;
    std::string method_;
    std::string mountpoint_;
    bool ntrip2_ = false;
    bool authorizationSeen_ = false;
    std::optional<std::string> user_;
    std::string password_;
};
