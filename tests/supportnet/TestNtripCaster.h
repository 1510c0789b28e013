#pragma once
// A small NTRIP caster on the loopback for tests: a sourcetable on "GET /", mountpoints streaming
// given bytes (NTRIP 1 "ICY 200 OK", or NTRIP 2 chunked when the request says Ntrip/2.0), Basic
// authentication, optional TLS, and faults: drop or stall after a number of stream bytes, refused
// connections, and mountpoints that wait for the rover's GGA. It records every request header and
// every GGA it is sent. It also takes NTRIP servers: "SOURCE password /MOUNT" (NTRIP 1, the
// password that of RequireCredentials) and "POST /MOUNT" (NTRIP 2, Basic), and keeps what each
// pushes. Serves each client on a thread of its own; the getters are safe from any thread.

#include <sys/types.h>

#include <cstddef>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ntrip/TlsServerContext.h"
#include "platform/Event.h"
#include "platform/WorkerThread.h"

class TestNtripCaster {
  public:
    struct TlsFiles {
        std::string certificateFile;  // PEM, the server's certificate
        std::string keyFile;          // PEM, its private key
    };

    // Listens on 127.0.0.1 at a free port; with tls, every connection must start with a TLS
    // handshake. Throws std::runtime_error when it cannot listen.
    explicit TestNtripCaster(std::optional<TlsFiles> tls = std::nullopt);
    ~TestNtripCaster();
    TestNtripCaster(const TestNtripCaster&) = delete;
    TestNtripCaster& operator=(const TestNtripCaster&) = delete;

    int Port() const { return port_; }

    // The records ("STR;...\r\n" lines) the sourcetable lists before ENDSOURCETABLE.
    void SetSourcetable(std::string records);
    // A mountpoint and the bytes it streams to every client, from the start.
    void AddMount(const std::string& name, std::string stream);
    // More bytes for a mountpoint; clients already streaming get them too.
    void AppendToMount(const std::string& name, const std::string& bytes);
    // NTRIP 2 sends the stream in chunks of these sizes, cycling; NTRIP 1 writes it in pieces of
    // them. Default: 1024.
    void SetChunkSizes(std::vector<size_t> sizes);
    // Mountpoints then need this user and password (Basic); a wrong or missing one gets a 401.
    void RequireCredentials(std::string user, std::string password);
    // Each new client is cut off once this many stream bytes went to it.
    void DropAfter(size_t streamBytes);
    // Each new client gets this many stream bytes, then nothing more on an open connection.
    void StallAfter(size_t streamBytes);
    // Mountpoints then stream to a client only once it sent a GGA, in its request or after it, as
    // a network's virtual reference stations do; until then the link stays open and quiet.
    void RequireGga();
    // What an NTRIP 1 server pushes to a mountpoint is then also streamed to that mountpoint's
    // clients, as a caster relays it (after whatever the mountpoint streamed before).
    void RelayUploads();
    // While refusing, the port is closed, so a connect is refused by the system.
    void SetRefusing(bool refusing);
    // Cuts off every connected client.
    void DropClients();

    // Each request's header as received, request line to the blank line.
    std::vector<std::string> Requests() const;
    // Every GGA sentence received, without its line end: after a request, or in an Ntrip-GGA field.
    std::vector<std::string> GgaSentences() const;
    // The bytes servers pushed to a mountpoint after their request, as they came (NTRIP 2's still
    // chunked).
    std::string Uploaded(const std::string& mount) const;
    // Clients accepted so far, and those still connected.
    size_t Accepted() const;
    size_t Connected() const;

  private:
    struct Client;

    void Listen();
    void AcceptLoop(const Event& stop);
    void Serve(Client& client);
    // Streams until the client goes, the stop or a drop; pending holds an unfinished line from it.
    void ServeStream(Client& client, const std::string& mount, bool chunked, size_t dropAfter,
                     size_t stallAfter, bool hasGga, std::string& pending);
    // A server's push, after its header; rest is what came after the header.
    void ServeUpload(Client& client, const std::string& header, const std::string& rest);
    // Waits for the client's bytes, the stop or a wake: the bytes read, 0 when woken, -1 once
    // the client left or the caster stops.
    ssize_t WaitAndRead(Client& client, char* buffer, size_t size);
    // The GGA sentences among them.
    size_t RecordIncoming(std::string& pending, const char* bytes, size_t length);

    std::unique_ptr<TlsServerContext> tlsContext_;
    int port_ = 0;
    int listenFd_ = -1;
    Event stop_{EventReset::Manual};
    WorkerThread acceptor_;

    mutable std::mutex mutex_;
    std::string sourcetable_;
    std::map<std::string, std::string> mounts_;
    std::vector<size_t> chunkSizes_{1024};
    std::optional<std::string> credentials_;  // "user:password"
    size_t dropAfter_ = 0;                    // 0: never
    size_t stallAfter_ = 0;                   // 0: never
    bool requireGga_ = false;
    bool relayUploads_ = false;
    std::vector<std::string> requests_;
    std::vector<std::string> gga_;
    std::map<std::string, std::string> uploads_;
    size_t accepted_ = 0;
    std::list<std::unique_ptr<Client>> clients_;
};
