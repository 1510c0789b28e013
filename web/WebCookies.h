#pragma once
// Reads the cookies a browser sends ("Cookie: a=1; b=2", RFC 6265) and writes the session cookie.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Every value of the cookie with that name, in the header's order (a browser may send a name twice,
// from cookies of different paths); quotes around a value are taken off.
std::vector<std::string> WebCookieValues(std::string_view header, std::string_view name);

// A Set-Cookie value for a cookie the page's scripts cannot read and no other site's request
// carries: HttpOnly, SameSite=Strict, Path=/, and Secure when it goes over TLS. A browser keeps it
// until it closes; the server ends it sooner.
std::string WebSessionCookie(std::string_view name, std::string_view value, bool overTls);
// A Set-Cookie value for a cookie of the same kind that the browser keeps maxAgeS seconds and
// sends only with requests for path.
std::string WebKeptCookie(std::string_view name, std::string_view value, std::string_view path, int64_t maxAgeS,
                          bool overTls);
// A Set-Cookie value that makes the browser forget the cookie.
std::string WebExpiredCookie(std::string_view name, bool overTls);
