#include "ntrip/NtripRequest.h"

#include "ntrip/Base64.h"
#include "platform/ProgramVersion.h"

namespace {

bool IsUnreserved(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == '~';
}

// Whatever the settings hold, the request line keeps one line.
std::string EscapedPath(const std::string& mountpoint) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string path = "/";
    for (char c : mountpoint) {
        if (IsUnreserved(c)) {
            path += c;
        } else {
            const auto byte = static_cast<unsigned char>(c);
            path += '%';
            path += kHex[byte >> 4];
            path += kHex[byte & 15];
        }
    }
    return path;
}

std::string HostHeader(const NtripCaster& caster) {
    const bool ipv6 = caster.host.find(':') != std::string::npos;
    std::string host = ipv6 ? "[" + caster.host + "]" : caster.host;
    const int defaultPort = caster.tls ? 443 : 80;
    if (caster.port != defaultPort) host += ":" + std::to_string(caster.port);
    return host;
}

// The gga header value is the sentence without its line end.
std::string WithoutLineEnd(std::string text) {
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
    return text;
}

std::string AgentName() { return std::string("NTRIP Tessaview/") + kProgramVersion; }

std::string Build(const NtripCaster& caster, const std::string& path, int version, const std::string& gga) {
    std::string request = "GET " + path + (version == 1 ? " HTTP/1.0\r\n" : " HTTP/1.1\r\n");
    if (version != 1) {
        request += "Host: " + HostHeader(caster) + "\r\n";
        request += "Ntrip-Version: Ntrip/2.0\r\n";
    }
    // Casters tell clients by a User-Agent that begins with NTRIP.
    request += "User-Agent: " + AgentName() + "\r\n";
    if (version != 1) request += "Connection: close\r\n";
    if (!caster.user.empty())
        request += "Authorization: Basic " + Base64Encode(caster.user + ":" + caster.password) + "\r\n";
    if (version != 1 && !gga.empty()) request += "Ntrip-GGA: " + WithoutLineEnd(gga) + "\r\n";
    request += "\r\n";
    if (version == 1 && !gga.empty()) request += gga;
    return request;
}

}  // namespace

std::string NtripRequest::ForStream(const NtripCaster& caster, const std::string& mountpoint, int version,
                                    const std::string& gga) {
    return Build(caster, EscapedPath(mountpoint), version, gga);
}

std::string NtripRequest::ForSourcetable(const NtripCaster& caster, int version) {
    return Build(caster, "/", version, "");
}

std::string NtripRequest::ForUpload(const NtripCaster& caster, const std::string& mountpoint, int version) {
    const std::string path = EscapedPath(mountpoint);
    if (version == 1)
        return "SOURCE " + caster.password + " " + path + "\r\nSource-Agent: " + AgentName() + "\r\n\r\n";
    return "POST " + path + " HTTP/1.1\r\nHost: " + HostHeader(caster) +
           "\r\nNtrip-Version: Ntrip/2.0\r\nUser-Agent: " + AgentName() +
           "\r\nAuthorization: Basic " + Base64Encode(caster.user + ":" + caster.password) +
           "\r\nConnection: close\r\nTransfer-Encoding: chunked\r\n\r\n";
}
