#pragma once
// The program's web page and API as the start-up run starts it: where it listens, its users and
// TLS. Implemented above the service (webapi/TessaviewWeb), so the command line and the start-up
// run need nothing of the server itself.

#include <string>

#include "web/WebServer.h"

struct WebServiceSettings {
    // Address, port and the PEM files; the site folder is the program's own.
    WebServerSettings server;
    // The users file in htpasswd form (salted hashes); empty: no users, which only the loopback
    // allows.
    std::string usersFile;
};

class WebServiceControl {
  public:
    // Listens now; false with the reason for the user in *error.
    virtual bool Start(const WebServiceSettings& settings, std::string* error) = 0;
    virtual void Stop() = 0;
    virtual bool IsRunning() const = 0;

  protected:
    ~WebServiceControl() = default;
};
