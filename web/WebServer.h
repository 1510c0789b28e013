#pragma once
// The service's web server, on libmicrohttpd: the page's files from a folder, the API's routes
// behind the gate, the events stream; TLS from PEM files; a body over the limit is refused (413)
// before any handler sees it; every reply carries the security headers (a strict
// Content-Security-Policy with no inline script, nosniff, no framing, no referrer; HSTS over TLS;
// API replies are not cached). On a loopback address, a Host header that names neither the
// listening address nor localhost is refused, so a page of another site cannot reach the service
// by a name it controls. A thread per connection, so a handler that waits (a router call, a
// download to a slow client) holds up no one else. Start and Stop on the caller's thread.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "web/WebEventHub.h"
#include "web/WebGate.h"
#include "web/WebRoutes.h"

struct WebServerSettings {
    std::string address = "127.0.0.1";
    int port = 0;  // 0: the system's choice
    // PEM files; both or neither. With them the server speaks only TLS.
    std::string certificateFile;
    std::string keyFile;
    std::filesystem::path siteFolder;  // the page's static files
    size_t maxBodyBytes = 64 * 1024;
    size_t maxConnections = 64;
    // A comment goes down an idle events stream this often.
    std::chrono::milliseconds keepAlive{15000};
    // What the server has to tell while it runs (a client's failed TLS handshake, a connection it
    // could not take); called on its threads. Never a secret.
    std::function<void(const std::string&)> report;
};

class WebServer {
  public:
    WebServer();
    ~WebServer();
    WebServer(const WebServer&) = delete;
    WebServer& operator=(const WebServer&) = delete;

    // Everything given outlives the server's run; false with the reason in *error.
    bool Start(const WebServerSettings& settings, const WebRoutes& routes, WebGate& gate, WebEventHub& events,
               std::string* error);
    // Closes the events stream and waits for the server's threads.
    void Stop();
    bool IsRunning() const;
    // The port listened on (the system's choice when 0 was asked); 0 when stopped.
    int Port() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
