#pragma once
// A connected non-blocking socket, plain or wrapped in TLS (OpenSSL) as its client or its server:
// reads and writes that never block and say what to wait for instead. One link's thread uses it.

#include <cstddef>
#include <optional>
#include <string>

#include "ntrip/NtripTransport.h"

class Deadline;
class Event;
class TlsServerContext;
struct OpenSslLibrary;
typedef struct ssl_st SSL;

struct NtripSocketIo {
    size_t bytes = 0;
    short waitFor = 0;  // POLLIN or POLLOUT: nothing more until the socket is ready for it
    std::optional<NtripTransportFailure> failure;
};

class NtripSocketChannel {
  public:
    explicit NtripSocketChannel(int fd);  // takes the descriptor
    ~NtripSocketChannel();
    NtripSocketChannel(const NtripSocketChannel&) = delete;
    NtripSocketChannel& operator=(const NtripSocketChannel&) = delete;

    // TLS 1.2 or later, the caster's certificate verified against the system's CAs (and
    // extraCaFile when given) and against host. Empty when the handshake succeeded; nullopt with
    // stopped set when the stop event came first.
    std::optional<NtripTransportFailure> StartTls(const std::string& host, const std::string& extraCaFile,
                                                  const Event& stop, const Deadline& deadline, bool& stopped);

    // The server's side of TLS: the handshake runs within the first reads and writes, which say
    // what it waits for. Empty when the connection is set up.
    std::optional<NtripTransportFailure> AcceptTls(const TlsServerContext& context);

    NtripSocketIo Read(char* buffer, size_t size);
    NtripSocketIo Write(const char* bytes, size_t size);
    // TLS holds decrypted bytes that no poll of the socket would announce.
    bool HasBuffered() const;
    int Fd() const { return fd_; }

  private:
    NtripSocketIo TlsResult(int returned);

    const int fd_;
    // Set with ssl_, when TLS starts.
    const OpenSslLibrary* tls_ = nullptr;
    SSL* ssl_ = nullptr;
};
