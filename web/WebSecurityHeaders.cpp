/*
 * Builds the fixed security headers every reply carries and keeps a lower-case list of the same
 * names, so a handler's header with one of them is dropped. The two lists must name the same
 * headers. Strict-Transport-Security is in the guarded list even though it is sent only over TLS,
 * so no handler can send it over plain HTTP.
 */
#include "web/WebSecurityHeaders.h"

#include <algorithm>
#include <cctype>

namespace {

// Scripts, styles, fonts, the manifest and fetches may come only from the service's own origin,
// and images also from data: URLs. Forms post only to the service, and no page may frame it.
constexpr const char* kContentSecurityPolicy =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self' data:; connect-src 'self'; "
    "font-src 'self'; manifest-src 'self'; base-uri 'none'; form-action 'self'; frame-ancestors 'none'";

const std::vector<std::string>& GuardedNames() {
    static const std::vector<std::string> kNames = {
        "content-security-policy", "x-content-type-options",     "x-frame-options",
        "referrer-policy",         "cross-origin-opener-policy", "cross-origin-resource-policy",
        "permissions-policy",      "strict-transport-security",  "cache-control"};
    return kNames;
}

}  // namespace

WebHeaderList WebSecurityHeaders(bool overTls, bool apiReply) {
    WebHeaderList headers = {
        {"Content-Security-Policy", kContentSecurityPolicy},
        {"X-Content-Type-Options", "nosniff"},
        {"X-Frame-Options", "DENY"},
        {"Referrer-Policy", "no-referrer"},
        {"Cross-Origin-Opener-Policy", "same-origin"},
        {"Cross-Origin-Resource-Policy", "same-origin"},
        {"Permissions-Policy", "camera=(), microphone=(), geolocation=(), usb=(), serial=()"},
        // The page's own files are checked again on each load, so an update of the program shows at once.
        {"Cache-Control", apiReply ? "no-store" : "no-cache"},
    };
    // Sent only over TLS; browsers ignore HSTS received over plain HTTP.
    if (overTls) headers.emplace_back("Strict-Transport-Security", "max-age=31536000");
    return headers;
}

bool IsWebSecurityHeader(const std::string& name) {
    // Header names are case-insensitive in HTTP, so "Cache-Control" and "CACHE-CONTROL" from a
    // handler are both caught.
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    const std::vector<std::string>& names = GuardedNames();
    return std::find(names.begin(), names.end(), lower) != names.end();
}
