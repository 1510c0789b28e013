#pragma once
// A TCP server that sends each client a bounded queue of bytes, on non-blocking sockets served by
// its own thread: it accepts clients, sends their queues and reads what they send. A producer on
// any thread queues bytes for every client or for one, under a short lock, and never waits: a
// client whose queue is full is disconnected and what it missed is counted. A client over the
// limit is accepted and closed at once, and counted. What the bytes mean is its owner's business,
// told through Hooks on the server's thread; so is how they cross the socket (TLS, say).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "platform/Event.h"
#include "platform/WorkerThread.h"
#include "streamshare/ShareClientLink.h"
#include "streamshare/ShareClientQueue.h"
#include "streamshare/StreamShareStatus.h"

class ShareTcpServer {
  public:
    using ClientId = uint64_t;

    // Called on the server's thread, never under the server's lock, so a hook may queue bytes.
    class Hooks {
      public:
        virtual void OnClientJoined(ClientId client) = 0;
        virtual void OnClientBytes(ClientId client, std::string bytes) = 0;
        // Also for a client dropped for a full queue; not for the clients Stop closes.
        virtual void OnClientLeft(ClientId client) = 0;
        // Takes a new client's descriptor: its bytes as they are, unless overridden; null (the
        // descriptor closed) when the link cannot be set up.
        virtual std::unique_ptr<ShareClientLink> OpenLink(int fd);
        // After each pass of the server's loop, and at least every tick period when one is set.
        virtual void OnTick() {}

      protected:
        ~Hooks() = default;
    };

    // How pushed bytes leave: handed to the server's thread, or written at once by the pusher where
    // a client has nothing queued and its socket takes them without waiting (the rest is queued);
    // the second spares the thread a wake for each push, for producers that push small reports.
    enum class Sending { kByThread, kAtOnceWhereFree };

    ShareTcpServer(size_t clientQueueBytes, int maxClients, Sending sending = Sending::kByThread);
    ~ShareTcpServer();
    ShareTcpServer(const ShareTcpServer&) = delete;
    ShareTcpServer& operator=(const ShareTcpServer&) = delete;

    // Listens on the numeric address and starts the thread; false with the reason for the user in
    // *error. Never waits on the network. The hooks outlive the server's run.
    bool Start(const std::string& address, int port, Hooks* hooks, std::string* error);
    // Whether the numeric address and port can be listened on now; false with the reason in
    // *error. Nothing is kept listening.
    static bool CanListen(const std::string& address, int port, std::string* error);
    // The loop wakes at least this often to call OnTick; set before Start. 0: only for sockets.
    void SetTickPeriodMs(int periodMs) { tickPeriodMs_ = periodMs; }
    // Closes every client and the listening socket; the counts stay until the next start.
    void Stop();
    bool IsRunning() const { return listenFd_ >= 0; }
    // The port listened on (the system's choice for port 0); 0 when stopped.
    int Port() const { return port_; }

    // From any thread.
    bool HasClients() const;
    void PushToAll(const char* bytes, size_t length);
    void PushTo(ClientId client, const char* bytes, size_t length);
    // The same bytes to each of the clients, under one lock and with one wake of the thread.
    void PushToEach(std::span<const ClientId> clients, const char* bytes, size_t length);
    // Closes the client once what is queued for it went out; it takes no more pushes.
    void CloseWhenSent(ClientId client);

    StreamShareStatus Snapshot() const;

  private:
    struct Client {
        Client(ClientId clientId, int socket, std::unique_ptr<ShareClientLink> clientLink,
               std::string address, size_t capBytes)
            : id(clientId),
              fd(socket),
              link(std::move(clientLink)),
              peer(std::move(address)),
              queue(capBytes) {}
        ClientId id;
        int fd;  // the link's, for polling
        std::unique_ptr<ShareClientLink> link;
        std::string peer;
        ShareClientQueue queue;
        uint64_t bytesSent = 0;
        // To be disconnected: producers pass it by and only the server's thread touches its queue.
        bool overflowed = false;
        // Its last bytes are queued: closed once they went out.
        bool closing = false;
        // The link waits for the socket to take bytes (the server thread's own).
        bool wantsWrite = false;
    };

    // A listening socket on the address: its descriptor and the port it got, or -1.
    static int OpenListener(const std::string& address, int port, int* boundPort, std::string* error);
    void Run(const Event& stop);
    void AcceptClients();
    // False when the client is gone or is to go.
    bool ReadFrom(Client& client);
    bool WriteTo(Client& client);
    void Remove(Client* client);
    void CloseClients();
    // Under lock_; true when bytes are left for the thread to send.
    bool Push(Client& client, const char* bytes, size_t length);
    // Under lock_: how many of the bytes the client's socket took at once.
    size_t SendAtOnce(Client& client, const char* bytes, size_t length);

    const size_t clientQueueBytes_;
    const int maxClients_;
    const Sending sending_;
    int listenFd_ = -1;
    int port_ = 0;
    Hooks* hooks_ = nullptr;
    int tickPeriodMs_ = 0;
    ClientId nextId_ = 1;

    mutable std::mutex lock_;
    // Under lock_; added and removed only on the server's thread, so it reads them unlocked.
    std::vector<std::unique_ptr<Client>> clients_;
    StreamShareStatus totals_;  // under lock_; its client list stays empty

    // The server thread's own: what it waits for is the stop, the wake, the listening socket and
    // then each client's socket in turn.
    static constexpr size_t kListenItem = 2;
    static constexpr size_t kFirstClientItem = 3;
    std::string sendBuffer_;
    std::vector<short> ready_;  // each item's poll() flags as it woke
    Event wake_{EventReset::Auto};
    WorkerThread thread_;
};
