#include "platform/OpenSslLibrary.h"

#include "platform/RuntimeLibrary.h"

namespace {

void Fill(RuntimeLibrary& library, OpenSslLibrary& f) {
    library.Find("ERR_clear_error", &f.ERR_clear_error);
    library.Find("ERR_get_error", &f.ERR_get_error);
    library.Find("ERR_peek_error", &f.ERR_peek_error);
    library.Find("ERR_error_string_n", &f.ERR_error_string_n);
    library.Find("TLS_client_method", &f.TLS_client_method);
    library.Find("TLS_server_method", &f.TLS_server_method);
    library.Find("SSL_CTX_new", &f.SSL_CTX_new);
    library.Find("SSL_CTX_free", &f.SSL_CTX_free);
    library.Find("SSL_CTX_ctrl", &f.SSL_CTX_ctrl);
    library.Find("SSL_CTX_set_verify", &f.SSL_CTX_set_verify);
    library.Find("SSL_CTX_set_options", &f.SSL_CTX_set_options);
    library.Find("SSL_CTX_set_default_verify_paths", &f.SSL_CTX_set_default_verify_paths);
    library.Find("SSL_CTX_load_verify_locations", &f.SSL_CTX_load_verify_locations);
    library.Find("SSL_CTX_use_certificate_chain_file", &f.SSL_CTX_use_certificate_chain_file);
    library.Find("SSL_CTX_use_PrivateKey", &f.SSL_CTX_use_PrivateKey);
    library.Find("SSL_CTX_check_private_key", &f.SSL_CTX_check_private_key);
    library.Find("SSL_new", &f.SSL_new);
    library.Find("SSL_free", &f.SSL_free);
    library.Find("SSL_ctrl", &f.SSL_ctrl);
    library.Find("SSL_get0_param", &f.SSL_get0_param);
    library.Find("SSL_set_hostflags", &f.SSL_set_hostflags);
    library.Find("SSL_set1_host", &f.SSL_set1_host);
    library.Find("SSL_set_fd", &f.SSL_set_fd);
    library.Find("SSL_set_accept_state", &f.SSL_set_accept_state);
    library.Find("SSL_connect", &f.SSL_connect);
    library.Find("SSL_read", &f.SSL_read);
    library.Find("SSL_write", &f.SSL_write);
    library.Find("SSL_pending", &f.SSL_pending);
    library.Find("SSL_get_error", &f.SSL_get_error);
    library.Find("SSL_get_verify_result", &f.SSL_get_verify_result);
    library.Find("SSL_is_init_finished", &f.SSL_is_init_finished);
    library.Find("SSL_shutdown", &f.SSL_shutdown);
    library.Find("X509_VERIFY_PARAM_set1_ip_asc", &f.X509_VERIFY_PARAM_set1_ip_asc);
    library.Find("X509_verify_cert_error_string", &f.X509_verify_cert_error_string);
    library.Find("X509_check_private_key", &f.X509_check_private_key);
    library.Find("X509_free", &f.X509_free);
    library.Find("PEM_read_X509", &f.PEM_read_X509);
    library.Find("PEM_read_PrivateKey", &f.PEM_read_PrivateKey);
    library.Find("EVP_PKEY_free", &f.EVP_PKEY_free);
    library.Find("EVP_sha256", &f.EVP_sha256);
    library.Find("EVP_Digest", &f.EVP_Digest);
    library.Find("HMAC", &f.HMAC);
    library.Find("CRYPTO_memcmp", &f.CRYPTO_memcmp);
}

}  // namespace

const OpenSslLibrary* LoadOpenSsl(std::string* error) {
    // libcrypto's functions are found through libssl, which needs it.
    return OpenOnce(TESSAVIEW_LIBSSL_SONAME, "The TLS library", "Install OpenSSL.", Fill, error);
}
