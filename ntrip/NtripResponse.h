#pragma once
// Reads a caster's answer header as it arrives in pieces: "ICY 200 OK" (an NTRIP 1 stream),
// "SOURCETABLE 200 OK" (an NTRIP 1 sourcetable, also a caster's answer to an unknown mountpoint),
// "ERROR - ..." (an NTRIP 1 caster refusing a server), or an HTTP status line with its header
// fields (NTRIP 2). The bytes after the header are the
// body, handed on as they come.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class NtripResponse {
  public:
    enum class Kind {
        kIncomplete,    // the header has not ended yet
        kStream,        // the mountpoint's data follows
        kSourcetable,   // the caster's sourcetable follows
        kUnauthorized,  // 401
        kRefused,       // any other status; error() says which
        kMalformed,     // not an answer this client understands, or a header too long (which
                        // may also follow kStream, while an NTRIP 1 stream's fields are dropped)
    };

    static constexpr size_t kMaxHeaderBytes = 16 * 1024;

    // Takes the next bytes; once the header is complete, the bytes after it go to body (appended),
    // as do all bytes fed later.
    Kind Feed(std::string_view bytes, std::string& body);

    Kind kind() const { return kind_; }
    int statusCode() const { return statusCode_; }
    bool chunked() const { return chunked_; }
    // "ICY 200 OK" or Content-Type gnss/data: the caster says the body is a data stream.
    bool DeclaresData() const { return icy_ || contentType_.starts_with("gnss/data"); }
    std::optional<uint64_t> contentLength() const { return contentLength_; }
    // For the user: why the caster's answer was not a stream or a sourcetable.
    const std::string& error() const { return error_; }
    // error(), with the secret masked in the caster's own reason text should it echo it.
    std::string ErrorWithout(const std::string& secret) const;

  private:
    bool ParseStatusLine(std::string_view line);
    void ParseField(std::string_view line);
    void SkipIcyFields(std::string& body);
    Kind Finish();
    Kind TooLong();
    std::string RefusalText(const std::string& reason) const;
    Kind Fail(Kind kind, std::string error);

    std::string header_;
    size_t lineStart_ = 0;
    // After "ICY 200 OK": the bytes of the status line and of the fields dropped since.
    size_t headerBytes_ = 0;
    bool statusSeen_ = false;
    bool icy_ = false;
    bool icyFields_ = false;  // after "ICY 200 OK": header fields may still come before the data
    bool sourcetableLine_ = false;
    Kind kind_ = Kind::kIncomplete;
    int statusCode_ = 0;
    std::string reason_;
    std::string contentType_;
    bool chunked_ = false;
    std::optional<uint64_t> contentLength_;
    std::string error_;
};
