#pragma once
// Whether the web page may start where it is asked to listen: on the loopback always; on any other
// address, which other computers reach, only with users to log in (a users file naming at least
// one) and TLS, so no password or session crosses the network in clear.

#include <optional>
#include <string>

#include "web/WebAuth.h"
#include "web/WebServer.h"

struct WebSecurityRule {
    // Empty when the server may start with these settings and this gate (opened already);
    // otherwise the text for the user.
    static std::optional<std::string> Refusal(const WebServerSettings& server, WebAuth& auth);
};
