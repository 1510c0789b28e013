/*
 * Tells whether a change request comes from the service's own page. A cross-site Sec-Fetch-Site is
 * refused at once, a request with no Origin passes, and an Origin must equal the scheme, "://" and
 * the Host header, all compared in lower case.
 */
#include "web/WebOriginCheck.h"

#include <algorithm>
#include <cctype>

namespace {

std::string LowerOriginText(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string HeaderOf(const std::map<std::string, std::string>& headers, const std::string& name) {
    const auto found = headers.find(name);
    return found == headers.end() ? std::string() : found->second;
}

}  // namespace

bool WebChangeFromSameOrigin(const std::map<std::string, std::string>& headers, const std::string& scheme) {
    const std::string site = LowerOriginText(HeaderOf(headers, "sec-fetch-site"));
    if (!site.empty() && site != "same-origin" && site != "none") return false;
    if (!headers.contains("origin")) return true;
    // "null" comes from a sandboxed frame, a file or a redirect across sites: never the page itself.
    const std::string origin = LowerOriginText(HeaderOf(headers, "origin"));
    const std::string host = LowerOriginText(HeaderOf(headers, "host"));
    return !host.empty() && origin == scheme + "://" + host;
}
