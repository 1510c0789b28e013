#pragma once
// The service's web server, on libmicrohttpd: the page's files from a folder, the API's routes
// behind the gate, the events stream (GET /api/v1/events, served by the server itself from the
// hub to whom the gate admits as kSignedIn; no route is added for it); TLS from PEM files; a body over the
// limit is refused (413) before any handler sees it; every reply carries the security headers (a strict
// Content-Security-Policy with no inline script, nosniff, no framing, no referrer; HSTS over TLS;
// API replies are not cached). On a loopback address, a Host header that names neither the
// listening address nor localhost is refused, so a page of another site cannot reach the service
// by a name it controls; a change (POST, DELETE...) a browser says another site's page sent is
// refused before the gate. A thread per connection, so a handler that waits (a router call, a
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
    // The page's static files; Start fails when it is not a folder. Empty: the API alone.
    std::filesystem::path siteFolder;
    size_t maxBodyBytes = 64 * 1024;
    size_t maxConnections = 64;
    // The most connections one client address may hold, so one host cannot take every place (a
    // browser uses six at most). 0: a quarter of maxConnections (at least 8) on any address but
    // the loopback, where every local browser shares the address, and no limit there.
    size_t maxConnectionsPerClient = 0;
    // A comment goes down an idle events stream this often.
    std::chrono::milliseconds keepAlive{15000};
    // An events stream asks the gate again this often whether its client is still admitted, and
    // ends when not (signed out, session expired).
    std::chrono::milliseconds admissionRecheck{5000};
    // What the server has to tell while it runs (a client's failed TLS handshake, a connection it
    // could not take, a handler's fault); called on its threads, a few lines a minute at most.
    // Never a secret; a client's path with its control characters escaped.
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
    // Ends the events streams (each with a proper end where the client takes it within a moment),
    // closes every connection and waits for the server's threads, so for any handler still
    // running: close RouterCalls first.
    void Stop();
    bool IsRunning() const;
    // The port listened on (the system's choice when 0 was asked); 0 when stopped.
    int Port() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
