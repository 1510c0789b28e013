#pragma once
// How our caster listens and whom it lets in, as the profile keeps it.

#include <string>
#include <vector>

#include "accounts/UserAccount.h"

struct CasterSettings {
    // Numeric; the loopback unless the user asks for all interfaces ("0.0.0.0" or "::").
    std::string address = "127.0.0.1";
    int port = 2101;  // 0: the system's choice
    // The users file (htpasswd form, see HtpasswdFile), read as the caster starts and again
    // whenever it changes. Empty: the users below.
    std::string usersFile;
    // Given in place of a file. Both empty: no password asked, which only the loopback allows.
    std::vector<UserAccount> users;
    // Both set: TLS only on the port, with this certificate (PEM, its chain after it) and its
    // private key (PEM, no pass phrase). Both empty: plain TCP.
    std::string tlsCertificateFile;
    std::string tlsKeyFile;
    // For the sourcetable's CAS and NET records.
    std::string identifier = "Tessaview";
    std::string operatorName = "Tessaview";
    std::string country;  // ISO 3166 three letters, or empty

    // A users file asks for a login even while it names nobody.
    bool RequiresLogin() const { return !usersFile.empty() || !users.empty(); }
};
