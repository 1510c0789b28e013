#pragma once
// A TLS server's certificate (with its chain) and private key, read from PEM files and checked to
// belong together: what each connection it accepts presents. TLS 1.2 or later. Safe to share
// between threads once loaded.

#include <memory>
#include <string>

typedef struct ssl_ctx_st SSL_CTX;
struct OpenSslLibrary;

class TlsServerContext {
  public:
    // Null with the reason for the user in *error when a file cannot be read, holds no PEM
    // certificate or unencrypted key, or the key does not belong to the certificate.
    static std::unique_ptr<TlsServerContext> Load(const std::string& certificateFile,
                                                  const std::string& keyFile, std::string* error);
    ~TlsServerContext();
    TlsServerContext(const TlsServerContext&) = delete;
    TlsServerContext& operator=(const TlsServerContext&) = delete;

    SSL_CTX* Get() const { return context_; }
    const OpenSslLibrary& Tls() const { return tls_; }

  private:
    TlsServerContext(const OpenSslLibrary& tls, SSL_CTX* context) : tls_(tls), context_(context) {}

    const OpenSslLibrary& tls_;
    SSL_CTX* const context_;
};
