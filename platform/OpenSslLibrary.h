#pragma once
// OpenSSL (libssl, with libcrypto under it), opened when TLS or a digest is first needed rather
// than when the program loads: mapped and relocated it costs some 1.7 MB resident, which a service
// on a plain caster with no web page should not carry. The functions the programs call, with the
// headers' own types; each member is named as its function.

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <string>

struct OpenSslLibrary {
    decltype(&::ERR_clear_error) ERR_clear_error;
    decltype(&::ERR_get_error) ERR_get_error;
    decltype(&::ERR_peek_error) ERR_peek_error;
    decltype(&::ERR_error_string_n) ERR_error_string_n;
    decltype(&::TLS_client_method) TLS_client_method;
    decltype(&::TLS_server_method) TLS_server_method;
    decltype(&::SSL_CTX_new) SSL_CTX_new;
    decltype(&::SSL_CTX_free) SSL_CTX_free;
    decltype(&::SSL_CTX_ctrl) SSL_CTX_ctrl;
    decltype(&::SSL_CTX_set_verify) SSL_CTX_set_verify;
    decltype(&::SSL_CTX_set_options) SSL_CTX_set_options;
    decltype(&::SSL_CTX_set_default_verify_paths) SSL_CTX_set_default_verify_paths;
    decltype(&::SSL_CTX_load_verify_locations) SSL_CTX_load_verify_locations;
    decltype(&::SSL_CTX_use_certificate_chain_file) SSL_CTX_use_certificate_chain_file;
    decltype(&::SSL_CTX_use_PrivateKey) SSL_CTX_use_PrivateKey;
    decltype(&::SSL_CTX_check_private_key) SSL_CTX_check_private_key;
    decltype(&::SSL_new) SSL_new;
    decltype(&::SSL_free) SSL_free;
    decltype(&::SSL_ctrl) SSL_ctrl;
    decltype(&::SSL_get0_param) SSL_get0_param;
    decltype(&::SSL_set_hostflags) SSL_set_hostflags;
    decltype(&::SSL_set1_host) SSL_set1_host;
    decltype(&::SSL_set_fd) SSL_set_fd;
    decltype(&::SSL_set_accept_state) SSL_set_accept_state;
    decltype(&::SSL_connect) SSL_connect;
    decltype(&::SSL_read) SSL_read;
    decltype(&::SSL_write) SSL_write;
    decltype(&::SSL_pending) SSL_pending;
    decltype(&::SSL_get_error) SSL_get_error;
    decltype(&::SSL_get_verify_result) SSL_get_verify_result;
    decltype(&::SSL_is_init_finished) SSL_is_init_finished;
    decltype(&::SSL_shutdown) SSL_shutdown;
    decltype(&::X509_VERIFY_PARAM_set1_ip_asc) X509_VERIFY_PARAM_set1_ip_asc;
    decltype(&::X509_verify_cert_error_string) X509_verify_cert_error_string;
    decltype(&::X509_check_private_key) X509_check_private_key;
    decltype(&::X509_free) X509_free;
    decltype(&::PEM_read_X509) PEM_read_X509;
    decltype(&::PEM_read_PrivateKey) PEM_read_PrivateKey;
    decltype(&::EVP_PKEY_free) EVP_PKEY_free;
    decltype(&::EVP_sha256) EVP_sha256;
    decltype(&::EVP_Digest) EVP_Digest;
    decltype(&::HMAC) HMAC;
    decltype(&::CRYPTO_memcmp) CRYPTO_memcmp;

    // The headers' macros over the control calls.
    long SetContextMinimumVersion(SSL_CTX* context, long version) const {
        return SSL_CTX_ctrl(context, SSL_CTRL_SET_MIN_PROTO_VERSION, version, nullptr);
    }
    long SetContextMode(SSL_CTX* context, long mode) const {
        return SSL_CTX_ctrl(context, SSL_CTRL_MODE, mode, nullptr);
    }
    long SetServerName(SSL* ssl, const char* name) const {
        return SSL_ctrl(ssl, SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name,
                        const_cast<char*>(name));
    }
};

// The library, opened on the first call and kept for the program's life; nullptr with the reason
// for the user in *error when it cannot be opened or lacks a function.
const OpenSslLibrary* LoadOpenSsl(std::string* error);
