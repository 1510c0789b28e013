#pragma once
// Our NTRIP caster: one mountpoint per base, each fed with RTCM 3 frames pushed into it, served
// to NTRIP 1 clients ("ICY 200 OK", the stream as it is) and NTRIP 2 clients ("HTTP/1.1 200 OK",
// the stream chunked); the sourcetable for "/" or a mountpoint it does not have; Basic
// authentication against salted hashes when users are set (a users file is read again whenever it
// changes), which any address but the loopback requires; TLS only on
// its port when a certificate and key are set (the handshake runs on the sockets' thread without
// blocking it, and one not done in kRequestTimeoutMs closes the client like a late request; the
// clients are swept for late ones every second, whether the base sends or not). A client over
// kMaxClients is answered 503 in its NTRIP version, not cut off. Its sockets
// are the sharing server's: non-blocking, on a thread of their own, every client with a bounded
// queue, so a client that stops reading is dropped and never holds the others up. Qt-free; the
// clock is injected. Start, Stop and the mountpoints belong to the owner's thread; Push and
// Status may come from any.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/UsersFileWatch.h"
#include "caster/CasterMountInfo.h"
#include "caster/CasterRequest.h"
#include "caster/CasterSettings.h"
#include "caster/CasterStatus.h"
#include "caster/MountTraffic.h"
#include "ntrip/TlsServerContext.h"
#include "platform/Clock.h"
#include "streamshare/ShareTcpServer.h"

class CasterServer final : private ShareTcpServer::Hooks {
  public:
    static constexpr int kMaxClients = 32;
    // Connections over kMaxClients held until their request shows their NTRIP version, to be
    // answered 503; one beyond these is closed at once.
    static constexpr int kRefusalSlots = 8;
    // A client that has not finished its TLS handshake and sent its whole request by then is closed.
    static constexpr int64_t kRequestTimeoutMs = 10000;
    // A client over the limit is answered by then even without its request.
    static constexpr int64_t kRefusalWaitMs = 2000;
    static constexpr int kSweepPeriodMs = 1000;

    explicit CasterServer(const Clock& clock);
    // A smaller queue per client lets tests see a stalled one dropped soon.
    CasterServer(const Clock& clock, size_t clientQueueBytes);
    ~CasterServer();
    CasterServer(const CasterServer&) = delete;
    CasterServer& operator=(const CasterServer&) = delete;

    // Listens now; false with the reason for the user in *error (TLS files that cannot be read or
    // do not belong together, a users file that cannot be read or holds a plain or weak entry,
    // among them). A running caster gives way to the new one only once that can start: when it
    // cannot, the running one goes on as it was.
    bool Start(const CasterSettings& settings, std::string* error);
    void Stop();
    bool IsRunning() const { return server_.IsRunning(); }
    // The port listened on (the system's choice for port 0); 0 when stopped.
    int Port() const { return server_.Port(); }

    // Adds a mountpoint, or gives an existing one new details (a base position set later); false
    // with the reason in *error for a name no client could ask for.
    bool AddMount(const CasterMountInfo& info, std::string* error);
    // Its clients are closed, NTRIP 2 ones after the last chunk.
    void RemoveMount(const std::string& name);
    // Whole frames for a mountpoint's clients, byte for byte; nothing for a mountpoint not added.
    void Push(const std::string& mount, std::string_view bytes);

    CasterStatus Status() const;
    std::string Sourcetable() const;

  private:
    struct Client {
        CasterRequest request;
        int64_t joinedMs = 0;
        bool answered = false;
        bool overLimit = false;  // to be answered 503
        std::string mount;  // streaming it when set
        bool chunked = false;
    };
    struct Mount {
        CasterMountInfo info;
        MountTraffic traffic;
    };

    void OnClientJoined(ShareTcpServer::ClientId client) override;
    void OnClientBytes(ShareTcpServer::ClientId client, std::string bytes) override;
    void OnClientLeft(ShareTcpServer::ClientId client) override;
    std::unique_ptr<ShareClientLink> OpenLink(int fd) override;
    void OnTick() override;

    // What the caster lets in, applied as a start succeeds (or a failed one is undone).
    struct Access {
        CasterSettings settings;
        std::vector<UserAccount> users;           // given in the settings
        std::shared_ptr<UsersFileWatch> usersFile;  // null: none given
    };
    void Apply(Access access);

    // Under mutex_. Answers what needs no password; false when the request needs a login check.
    bool AnswerWithoutLogin(ShareTcpServer::ClientId id, Client& client);
    void AnswerLogin(ShareTcpServer::ClientId id, Client& client, bool authorized);
    void AnswerAndClose(ShareTcpServer::ClientId id, Client& client, const std::string& answer);
    void CloseSilentClients(int64_t nowMs);
    std::string SourcetableLocked(int64_t nowMs) const;

    const Clock& clock_;
    ShareTcpServer server_;
    // Set only while the sockets' thread is stopped; null: plain TCP.
    std::unique_ptr<TlsServerContext> tls_;
    mutable std::mutex mutex_;
    Access access_;                                        // under mutex_
    std::map<std::string, Mount> mounts_;                  // under mutex_
    std::map<ShareTcpServer::ClientId, Client> clients_;  // under mutex_
    uint64_t unauthorized_ = 0;                            // under mutex_
    uint64_t refused_ = 0;                                 // under mutex_: answered 503
};
