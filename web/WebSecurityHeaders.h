#pragma once
// The headers every reply of the web server carries: a Content-Security-Policy that lets the page
// run only its own files (no inline script or style, nothing from another site, no framing), no
// type sniffing, no referrer; HSTS over TLS; the API's replies are never stored by a cache.

#include <string>
#include <utility>
#include <vector>

using WebHeaderList = std::vector<std::pair<std::string, std::string>>;

WebHeaderList WebSecurityHeaders(bool overTls, bool apiReply);

// Whether name (any case) is one of the headers above, which a handler's own may not replace.
bool IsWebSecurityHeader(const std::string& name);
