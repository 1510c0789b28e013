/*
 * For a server off the loopback, checks in turn for a login requirement, at least one user, and
 * both TLS files. It returns the message for the first one missing, so the user fixes one thing at
 * a time.
 */
#include "web/WebSecurityRule.h"

#include "platform/LoopbackAddress.h"

std::optional<std::string> WebSecurityRule::Refusal(const WebServerSettings& server, WebAuth& auth) {
    // Only addresses IsLoopbackAddress rejects go on to the three checks below.
    if (IsLoopbackAddress(server.address)) return std::nullopt;
    const std::string where = "The web page on " + server.address + " would be reached by other computers: ";
    if (!auth.RequiresLogin())
        return where + "give it a users file first (--web-users FILE, made with `htpasswd -B`), and TLS "
                       "(--web-cert FILE and --web-key FILE), or let it listen on 127.0.0.1.";
    if (auth.UserCount() == 0) return where + "its users file names no user yet.";
    if (server.certificateFile.empty() || server.keyFile.empty())
        return where + "give it TLS first (--web-cert FILE and --web-key FILE, PEM), so passwords and sessions "
                       "never cross the network in clear, or let it listen on 127.0.0.1.";
    return std::nullopt;
}
