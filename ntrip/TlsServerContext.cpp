#include "ntrip/TlsServerContext.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/OpenSslLibrary.h"

namespace {

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

struct KeyFree {
    const OpenSslLibrary* tls;
    void operator()(EVP_PKEY* key) const { tls->EVP_PKEY_free(key); }
};
struct CertificateFree {
    const OpenSslLibrary* tls;
    void operator()(X509* certificate) const { tls->X509_free(certificate); }
};
struct ContextFree {
    const OpenSslLibrary* tls;
    void operator()(SSL_CTX* context) const { tls->SSL_CTX_free(context); }
};

// A key behind a pass phrase is refused, never asked for on the terminal.
int NoPassphrase(char*, int, int, void*) { return -1; }

File Open(const std::string& path, const char* what, std::string* error) {
    File file(std::fopen(path.c_str(), "r"));
    if (!file)
        *error = std::string("Cannot read the ") + what + " file " + path + ": " + std::strerror(errno) + ".";
    return file;
}

}  // namespace

std::unique_ptr<TlsServerContext> TlsServerContext::Load(const std::string& certificateFile,
                                                         const std::string& keyFile, std::string* error) {
    const OpenSslLibrary* tls = LoadOpenSsl(error);
    if (!tls) return nullptr;
    tls->ERR_clear_error();
    const File certificateText = Open(certificateFile, "certificate", error);
    if (!certificateText) return nullptr;
    const std::unique_ptr<X509, CertificateFree> certificate(
        tls->PEM_read_X509(certificateText.get(), nullptr, NoPassphrase, nullptr), CertificateFree{tls});
    if (!certificate) {
        tls->ERR_clear_error();
        *error = certificateFile + " holds no PEM certificate.";
        return nullptr;
    }
    const File keyText = Open(keyFile, "private key", error);
    if (!keyText) return nullptr;
    const std::unique_ptr<EVP_PKEY, KeyFree> key(
        tls->PEM_read_PrivateKey(keyText.get(), nullptr, NoPassphrase, nullptr), KeyFree{tls});
    if (!key) {
        tls->ERR_clear_error();
        *error = keyFile + " holds no PEM private key without a pass phrase.";
        return nullptr;
    }
    if (tls->X509_check_private_key(certificate.get(), key.get()) != 1) {
        tls->ERR_clear_error();
        *error = "The private key in " + keyFile + " does not belong to the certificate in " +
                 certificateFile + ".";
        return nullptr;
    }
    std::unique_ptr<SSL_CTX, ContextFree> context(tls->SSL_CTX_new(tls->TLS_server_method()),
                                                  ContextFree{tls});
    // The chain file gives the certificate again with any intermediates after it.
    const bool loaded =
        context && tls->SetContextMinimumVersion(context.get(), TLS1_2_VERSION) == 1 &&
        tls->SSL_CTX_use_certificate_chain_file(context.get(), certificateFile.c_str()) == 1 &&
        tls->SSL_CTX_use_PrivateKey(context.get(), key.get()) == 1 &&
        tls->SSL_CTX_check_private_key(context.get()) == 1;
    tls->ERR_clear_error();
    if (!loaded) {
        *error = "The certificate chain in " + certificateFile + " cannot be used for TLS.";
        return nullptr;
    }
    // Clients often close without a close_notify; a queue is written again from its front.
    tls->SSL_CTX_set_options(context.get(), SSL_OP_IGNORE_UNEXPECTED_EOF);
    tls->SetContextMode(context.get(), SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    return std::unique_ptr<TlsServerContext>(new TlsServerContext(*tls, context.release()));
}

TlsServerContext::~TlsServerContext() { tls_.SSL_CTX_free(context_); }
