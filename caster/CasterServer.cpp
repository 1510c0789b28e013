#include "caster/CasterServer.h"

#include "accounts/HtpasswdFile.h"
#include "accounts/PasswordHash.h"
#include "accounts/UserLogin.h"
#include "caster/CasterSourcetable.h"
#include "caster/CasterTlsLink.h"
#include "ntrip/ChunkedEncoder.h"
#include "platform/LoopbackAddress.h"
#include "platform/ProgramVersion.h"
#include "streamshare/StreamShareServer.h"

namespace {

constexpr char kLastChunk[] = "0\r\n\r\n";

bool IsMountName(const std::string& name) {
    if (name.empty() || name.size() > 100) return false;
    for (char c : name) {
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                             c == '-' || c == '_' || c == '.';
        if (!allowed) return false;
    }
    return true;
}

std::string Server() { return std::string("Server: NTRIP Tessaview/") + kProgramVersion + "\r\n"; }

std::string StreamAnswer(bool ntrip2) {
    if (!ntrip2) return "ICY 200 OK\r\n";
    return "HTTP/1.1 200 OK\r\nNtrip-Version: Ntrip/2.0\r\n" + Server() +
           "Content-Type: gnss/data\r\nCache-Control: no-store, no-cache, max-age=0\r\nPragma: no-cache\r\n"
           "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
}

std::string ErrorAnswer(bool ntrip2, const std::string& status, const std::string& extraFields,
                        const std::string& reason = "") {
    return std::string(ntrip2 ? "HTTP/1.1 " : "HTTP/1.0 ") + status + "\r\n" +
           (ntrip2 ? "Ntrip-Version: Ntrip/2.0\r\n" : "") + Server() + extraFields +
           (reason.empty() ? "" : "Content-Type: text/plain\r\n") +
           "Content-Length: " + std::to_string(reason.size()) + "\r\nConnection: close\r\n\r\n" + reason;
}

std::string BusyAnswer(bool ntrip2) {
    return ErrorAnswer(ntrip2, "503 Service Unavailable", "Retry-After: 10\r\n",
                       "Too many clients: this caster serves " + std::to_string(CasterServer::kMaxClients) +
                           " at a time. Try again later.\r\n");
}

}  // namespace

CasterServer::CasterServer(const Clock& clock) : CasterServer(clock, StreamShareServer::kClientQueueBytes) {}

CasterServer::CasterServer(const Clock& clock, size_t clientQueueBytes)
    : clock_(clock), server_(clientQueueBytes, kMaxClients + kRefusalSlots) {
    server_.SetTickPeriodMs(kSweepPeriodMs);
}

CasterServer::~CasterServer() { server_.Stop(); }

bool CasterServer::Start(const CasterSettings& settings, std::string* error) {
    Access access{settings, settings.users, nullptr};
    if (!settings.usersFile.empty()) {
        access.usersFile = std::make_shared<UsersFileWatch>();
        std::string reason;
        if (!access.usersFile->Open(settings.usersFile, &reason)) {
            *error = "The caster's users file is refused: " + reason;
            return false;
        }
    }
    if (!IsLoopbackAddress(settings.address)) {
        if (!settings.RequiresLogin()) {
            *error = "The caster on " + settings.address +
                     " would take clients from other computers: set at least one user and password first, in a "
                     "users file (--caster-users FILE, or the Base Station window's \"Users file\").";
            return false;
        }
        if (access.usersFile ? access.usersFile->Current()->accounts.empty() : access.users.empty()) {
            *error = "The caster on " + settings.address + " would take clients from other computers: " +
                     settings.usersFile + " names no user yet.";
            return false;
        }
    }
    for (const UserAccount& user : settings.users) {
        if (HtpasswdFile::NameRefusal(user.name) || PasswordHash::Refusal(user.passwordHash)) {
            *error = "Every caster user needs a name without ':' and a salted password hash.";
            return false;
        }
    }
    std::unique_ptr<TlsServerContext> tls;
    if (settings.tlsCertificateFile.empty() != settings.tlsKeyFile.empty()) {
        *error = "TLS needs both a certificate file and its private key file.";
        return false;
    }
    if (!settings.tlsCertificateFile.empty()) {
        std::string reason;
        tls = TlsServerContext::Load(settings.tlsCertificateFile, settings.tlsKeyFile, &reason);
        if (!tls) {
            *error = "The caster cannot use TLS: " + reason;
            return false;
        }
    }
    const bool wasRunning = server_.IsRunning();
    const int runningPort = server_.Port();
    // A port the running caster holds is free once it stops; any other must be free now.
    if (wasRunning && (settings.port == 0 || settings.port != runningPort) &&
        !ShareTcpServer::CanListen(settings.address, settings.port, error))
        return false;
    Access previous;
    {
        std::lock_guard lock(mutex_);
        previous = access_;
    }
    previous.settings.port = runningPort;
    server_.Stop();
    std::unique_ptr<TlsServerContext> previousTls = std::move(tls_);
    tls_ = std::move(tls);
    Apply(std::move(access));
    if (server_.Start(settings.address, settings.port, this, error)) return true;
    if (wasRunning) {
        // The port was the running caster's a moment ago: it goes on there.
        tls_ = std::move(previousTls);
        Apply(previous);
        std::string again;
        if (!server_.Start(previous.settings.address, previous.settings.port, this, &again))
            *error += " The caster that ran before could not listen again either: " + again;
    }
    return false;
}

void CasterServer::Apply(Access access) {
    std::lock_guard lock(mutex_);
    access_ = std::move(access);
    clients_.clear();
    unauthorized_ = 0;
    refused_ = 0;
}

void CasterServer::Stop() {
    server_.Stop();
    std::lock_guard lock(mutex_);
    clients_.clear();
}

bool CasterServer::AddMount(const CasterMountInfo& info, std::string* error) {
    if (!IsMountName(info.name)) {
        *error = "\"" + info.name + "\" is not a mountpoint name: use letters, digits, '-', '_' and '.'.";
        return false;
    }
    std::lock_guard lock(mutex_);
    mounts_[info.name].info = info;
    return true;
}

void CasterServer::RemoveMount(const std::string& name) {
    std::lock_guard lock(mutex_);
    if (mounts_.erase(name) == 0) return;
    for (auto& [id, client] : clients_) {
        if (client.mount != name) continue;
        client.mount.clear();
        // NTRIP 2 clients see the stream end, not a broken link.
        if (client.chunked) server_.PushTo(id, kLastChunk, sizeof kLastChunk - 1);
        server_.CloseWhenSent(id);
    }
}

void CasterServer::Push(const std::string& mount, std::string_view bytes) {
    if (bytes.empty()) return;
    const int64_t nowMs = clock_.NowMs();
    std::lock_guard lock(mutex_);
    const auto found = mounts_.find(mount);
    if (found == mounts_.end()) return;
    found->second.traffic.Feed(bytes, nowMs);
    std::string chunk;
    for (const auto& [id, client] : clients_) {
        if (client.mount != mount) continue;
        if (client.chunked) {
            if (chunk.empty()) chunk = ChunkOf(bytes);
            server_.PushTo(id, chunk.data(), chunk.size());
        } else {
            server_.PushTo(id, bytes.data(), bytes.size());
        }
    }
    CloseSilentClients(nowMs);
}

void CasterServer::OnClientJoined(ShareTcpServer::ClientId id) {
    const int64_t nowMs = clock_.NowMs();
    std::lock_guard lock(mutex_);
    int admitted = 0;
    for (const auto& [other, client] : clients_) admitted += client.overLimit ? 0 : 1;
    Client& client = clients_[id];
    client.joinedMs = nowMs;
    client.overLimit = admitted >= kMaxClients;
    CloseSilentClients(nowMs);
}

void CasterServer::OnTick() {
    const int64_t nowMs = clock_.NowMs();
    std::lock_guard lock(mutex_);
    CloseSilentClients(nowMs);
}

void CasterServer::OnClientBytes(ShareTcpServer::ClientId id, std::string bytes) {
    std::string name;
    std::string password;
    std::vector<UserAccount> users;
    std::shared_ptr<UsersFileWatch> usersFile;
    {
        std::lock_guard lock(mutex_);
        const auto found = clients_.find(id);
        // A v1 client's GGA after its request, and anything after an answer, is not read.
        if (found == clients_.end() || found->second.answered) return;
        Client& client = found->second;
        const CasterRequest::Kind kind = client.request.Feed(bytes);
        if (kind == CasterRequest::Kind::kIncomplete) return;
        if (client.overLimit) {
            ++refused_;
            AnswerAndClose(id, client, BusyAnswer(client.request.ntrip2()));
            return;
        }
        if (kind == CasterRequest::Kind::kMalformed) {
            AnswerAndClose(id, client, ErrorAnswer(false, "400 Bad Request", ""));
            return;
        }
        if (AnswerWithoutLogin(id, client)) return;
        if (client.request.user()) {
            name = *client.request.user();
            password = client.request.password();
            users = access_.users;
            usersFile = access_.usersFile;
        }
    }
    // Reading a changed users file and hashing take their time (bcrypt on purpose): never under the
    // lock a push waits for.
    if (usersFile) users = usersFile->Current()->accounts;
    const bool authorized = !name.empty() && UserLoginMatches(users, name, password);
    std::lock_guard lock(mutex_);
    const auto found = clients_.find(id);
    if (found != clients_.end()) AnswerLogin(id, found->second, authorized);
}

std::unique_ptr<ShareClientLink> CasterServer::OpenLink(int fd) {
    if (!tls_) return ShareTcpServer::Hooks::OpenLink(fd);
    return CasterTlsLink::Accept(fd, *tls_);
}

void CasterServer::OnClientLeft(ShareTcpServer::ClientId id) {
    std::lock_guard lock(mutex_);
    clients_.erase(id);
}

bool CasterServer::AnswerWithoutLogin(ShareTcpServer::ClientId id, Client& client) {
    const CasterRequest& request = client.request;
    const bool ntrip2 = request.ntrip2();
    if (request.method() != "GET") {
        AnswerAndClose(id, client, ErrorAnswer(ntrip2, "405 Method Not Allowed", "Allow: GET\r\n"));
        return true;
    }
    if (!mounts_.contains(request.mountpoint())) {
        AnswerAndClose(id, client, CasterSourcetable::Answer(SourcetableLocked(clock_.NowMs()), ntrip2));
        return true;
    }
    if (access_.settings.RequiresLogin()) return false;
    AnswerLogin(id, client, true);
    return true;
}

void CasterServer::AnswerLogin(ShareTcpServer::ClientId id, Client& client, bool authorized) {
    const CasterRequest& request = client.request;
    const bool ntrip2 = request.ntrip2();
    // The mountpoint may have gone while the password was checked.
    if (!mounts_.contains(request.mountpoint())) {
        AnswerAndClose(id, client, CasterSourcetable::Answer(SourcetableLocked(clock_.NowMs()), ntrip2));
        return;
    }
    if (!authorized) {
        ++unauthorized_;
        AnswerAndClose(id, client,
                       ErrorAnswer(ntrip2, "401 Unauthorized",
                                   "WWW-Authenticate: Basic realm=\"/" + request.mountpoint() + "\"\r\n"));
        return;
    }
    client.answered = true;
    client.mount = request.mountpoint();
    client.chunked = ntrip2;
    const std::string answer = StreamAnswer(ntrip2);
    server_.PushTo(id, answer.data(), answer.size());
}

void CasterServer::AnswerAndClose(ShareTcpServer::ClientId id, Client& client, const std::string& answer) {
    client.answered = true;
    server_.PushTo(id, answer.data(), answer.size());
    server_.CloseWhenSent(id);
}

void CasterServer::CloseSilentClients(int64_t nowMs) {
    for (auto& [id, client] : clients_) {
        if (client.answered) continue;
        if (client.overLimit && nowMs - client.joinedMs >= kRefusalWaitMs) {
            ++refused_;
            AnswerAndClose(id, client, BusyAnswer(client.request.ntrip2()));
        } else if (nowMs - client.joinedMs >= kRequestTimeoutMs) {
            client.answered = true;
            server_.CloseWhenSent(id);
        }
    }
}

std::string CasterServer::SourcetableLocked(int64_t nowMs) const {
    std::vector<CasterSourcetableEntry> entries;
    for (const auto& [name, mount] : mounts_)
        entries.push_back({mount.info, mount.traffic.FormatDetails(),
                           static_cast<int>(mount.traffic.BitsPerSecond(nowMs) + 0.5), mount.traffic.NavSystems()});
    return CasterSourcetable::Build(access_.settings, access_.settings.address, server_.Port(), entries);
}

std::string CasterServer::Sourcetable() const {
    const int64_t nowMs = clock_.NowMs();
    std::lock_guard lock(mutex_);
    return SourcetableLocked(nowMs);
}

CasterStatus CasterServer::Status() const {
    const int64_t nowMs = clock_.NowMs();
    const StreamShareStatus sockets = server_.Snapshot();
    std::lock_guard lock(mutex_);
    CasterStatus status;
    status.listening = sockets.listening;
    status.endpoint = sockets.endpoint;
    status.clients = static_cast<int>(sockets.clients.size());
    status.bytesSent = sockets.bytesSent;
    status.clientsRefused = sockets.clientsRefused + refused_;
    status.clientsDropped = sockets.clientsDropped;
    status.clientsUnauthorized = unauthorized_;
    status.tls = sockets.listening && !access_.settings.tlsCertificateFile.empty();
    if (access_.usersFile) {
        const std::string problem = access_.usersFile->Error();
        if (!problem.empty()) status.usersFileError = "The caster's users file is refused, its last users stay: " + problem;
    }
    for (const auto& [name, mount] : mounts_) {
        CasterMountStatus entry{name, 0, mount.traffic.Bytes(), mount.traffic.BitsPerSecond(nowMs)};
        for (const auto& [id, client] : clients_)
            if (client.mount == name) ++entry.clients;
        status.mounts.push_back(entry);
    }
    for (const StreamShareClientStatus& socket : sockets.clients) {
        const auto client = clients_.find(socket.id);
        if (client == clients_.end() || client->second.mount.empty()) continue;
        status.streams.push_back({socket.peer, client->second.mount, client->second.joinedMs, socket.bytesSent});
    }
    return status;
}
