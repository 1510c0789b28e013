#include "tests/supportnet/TestNtripCaster.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "ntrip/TlsServerContext.h"
#include "platform/BrokenPipeSignal.h"
#include "platform/WaitAny.h"

namespace {

constexpr size_t kMaxHeader = 16 * 1024;
constexpr size_t kMaxStreamRound = 64 * 1024;
constexpr const char* kServer = "Server: TestNtripCaster/1.0\r\n";

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The value of a header field, by case-blind name; empty when absent.
std::string FieldValue(const std::string& header, const std::string& name) {
    size_t start = header.find("\r\n");
    while (start != std::string::npos && start + 2 < header.size()) {
        const size_t lineStart = start + 2;
        const size_t lineEnd = header.find("\r\n", lineStart);
        if (lineEnd == std::string::npos) break;
        const std::string line = header.substr(lineStart, lineEnd - lineStart);
        const size_t colon = line.find(':');
        if (colon != std::string::npos && Lower(line.substr(0, colon)) == Lower(name)) {
            const size_t value = line.find_first_not_of(' ', colon + 1);
            return value == std::string::npos ? std::string() : line.substr(value);
        }
        start = lineEnd;
    }
    return {};
}

std::string Base64(const std::string& text) {
    std::string encoded(4 * ((text.size() + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                                       reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
    encoded.resize(size_t(length));
    return encoded;
}

bool IsGga(const std::string& line) {
    return line.size() > 6 && line[0] == '$' && line.compare(3, 3, "GGA") == 0;
}

std::string Hex(size_t value) {
    char text[32];
    snprintf(text, sizeof text, "%zX", value);
    return text;
}

}  // namespace

struct TestNtripCaster::Client {
    explicit Client(int fd) : fd(fd) {}
    ~Client() {
        if (ssl) SSL_free(ssl);
        close(fd);
    }

    ssize_t Read(char* buffer, size_t size) {
        if (ssl) return SSL_read(ssl, buffer, int(size));
        for (;;) {
            const ssize_t got = recv(fd, buffer, size, 0);
            if (got >= 0 || errno != EINTR) return got;
        }
    }

    bool Write(const std::string& bytes) {
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t sent = 0;
            if (ssl) {
                sent = SSL_write(ssl, bytes.data() + done, int(bytes.size() - done));
            } else {
                sent = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
                if (sent < 0 && errno == EINTR) continue;
            }
            if (sent <= 0) return false;
            done += size_t(sent);
        }
        return true;
    }

    const int fd;
    SSL* ssl = nullptr;
    Event wake{EventReset::Auto};
    std::atomic<bool> connected{true};
    std::thread thread;
};

TestNtripCaster::TestNtripCaster(std::optional<TlsFiles> tls) {
    if (tls) {
        std::string error;
        tlsContext_ = TlsServerContext::Load(tls->certificateFile, tls->keyFile, &error);
        if (!tlsContext_) throw std::runtime_error("test caster: " + error);
    }
    Listen();
    acceptor_.Start([this](const Event& stop) { AcceptLoop(stop); });
}

TestNtripCaster::~TestNtripCaster() {
    stop_.Set();
    acceptor_.Stop();
    DropClients();
    for (auto& client : clients_) {
        if (client->thread.joinable()) client->thread.join();
    }
    clients_.clear();
    if (listenFd_ >= 0) close(listenFd_);
}

void TestNtripCaster::Listen() {
    listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) throw std::runtime_error(std::string("test caster: socket: ") + std::strerror(errno));
    const int on = 1;
    setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(uint16_t(port_));
    socklen_t length = sizeof address;
    if (bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listenFd_, 16) != 0 ||
        getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        const int error = errno;
        close(listenFd_);
        listenFd_ = -1;
        throw std::runtime_error(std::string("test caster: listen: ") + std::strerror(error));
    }
    port_ = ntohs(address.sin_port);
}

void TestNtripCaster::SetSourcetable(std::string records) {
    std::lock_guard lock(mutex_);
    sourcetable_ = std::move(records);
}

void TestNtripCaster::AddMount(const std::string& name, std::string stream) {
    std::lock_guard lock(mutex_);
    mounts_[name] = std::move(stream);
}

void TestNtripCaster::AppendToMount(const std::string& name, const std::string& bytes) {
    std::lock_guard lock(mutex_);
    mounts_[name] += bytes;
    for (auto& client : clients_) client->wake.Set();
}

void TestNtripCaster::SetChunkSizes(std::vector<size_t> sizes) {
    sizes.erase(std::remove(sizes.begin(), sizes.end(), size_t(0)), sizes.end());
    std::lock_guard lock(mutex_);
    chunkSizes_ = sizes.empty() ? std::vector<size_t>{1024} : std::move(sizes);
}

void TestNtripCaster::RequireCredentials(std::string user, std::string password) {
    std::lock_guard lock(mutex_);
    credentials_ = user + ":" + password;
}

void TestNtripCaster::DropAfter(size_t streamBytes) {
    std::lock_guard lock(mutex_);
    dropAfter_ = streamBytes;
}

void TestNtripCaster::StallAfter(size_t streamBytes) {
    std::lock_guard lock(mutex_);
    stallAfter_ = streamBytes;
}

void TestNtripCaster::RequireGga() {
    std::lock_guard lock(mutex_);
    requireGga_ = true;
}

void TestNtripCaster::SetRefusing(bool refusing) {
    if (refusing == (listenFd_ < 0)) return;
    if (refusing) {
        acceptor_.Stop();
        close(listenFd_);
        listenFd_ = -1;
        return;
    }
    Listen();
    acceptor_.Start([this](const Event& stop) { AcceptLoop(stop); });
}

void TestNtripCaster::DropClients() {
    std::lock_guard lock(mutex_);
    for (auto& client : clients_) shutdown(client->fd, SHUT_RDWR);
}

std::vector<std::string> TestNtripCaster::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::string TestNtripCaster::Uploaded(const std::string& mount) const {
    std::lock_guard lock(mutex_);
    const auto found = uploads_.find(mount);
    return found == uploads_.end() ? std::string() : found->second;
}

std::vector<std::string> TestNtripCaster::GgaSentences() const {
    std::lock_guard lock(mutex_);
    return gga_;
}

size_t TestNtripCaster::Accepted() const {
    std::lock_guard lock(mutex_);
    return accepted_;
}

size_t TestNtripCaster::Connected() const {
    std::lock_guard lock(mutex_);
    return size_t(std::count_if(clients_.begin(), clients_.end(),
                                [](const auto& client) { return client->connected.load(); }));
}

void TestNtripCaster::AcceptLoop(const Event& stop) {
    for (;;) {
        const WaitResult waited = WaitAny({&stop, Waitable(listenFd_, POLLIN)}, -1);
        if (waited.index != 1) return;
        const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        std::lock_guard lock(mutex_);
        ++accepted_;
        Client& client = *clients_.emplace_back(std::make_unique<Client>(fd));
        client.thread = std::thread([this, &client] {
            Serve(client);
            shutdown(client.fd, SHUT_RDWR);
            client.connected = false;
        });
    }
}

void TestNtripCaster::Serve(Client& client) {
    BlockBrokenPipeSignal();
    if (tlsContext_) {
        client.ssl = SSL_new(tlsContext_->Get());
        if (!client.ssl || SSL_set_fd(client.ssl, client.fd) != 1 || SSL_accept(client.ssl) != 1) return;
    }
    std::string received;
    size_t end = std::string::npos;
    char buffer[4096];
    while ((end = received.find("\r\n\r\n")) == std::string::npos) {
        if (received.size() > kMaxHeader) return;
        const ssize_t got = client.Read(buffer, sizeof buffer);
        if (got <= 0) return;
        received.append(buffer, size_t(got));
    }
    const std::string header = received.substr(0, end + 4);
    const std::string rest = received.substr(end + 4);
    if (header.starts_with("SOURCE ") || header.starts_with("POST ")) {
        ServeUpload(client, header, rest);
        return;
    }
    const std::string ggaField = FieldValue(header, "Ntrip-GGA");
    const bool v2 = Lower(FieldValue(header, "Ntrip-Version")) == "ntrip/2.0";
    const size_t pathStart = header.find(' ');
    const size_t pathEnd = pathStart == std::string::npos ? pathStart : header.find(' ', pathStart + 1);
    const std::string path =
        pathEnd == std::string::npos ? std::string() : header.substr(pathStart + 1, pathEnd - pathStart - 1);
    const std::string mount = path.empty() ? path : path.substr(1);

    std::unique_lock lock(mutex_);
    requests_.push_back(header);
    if (IsGga(ggaField)) gga_.push_back(ggaField);
    const bool known = !mount.empty() && mounts_.count(mount) > 0;
    const bool authorized =
        !credentials_ || FieldValue(header, "Authorization") == "Basic " + Base64(*credentials_);
    const std::string table = sourcetable_ + "ENDSOURCETABLE\r\n";
    const size_t dropAfter = dropAfter_;
    const size_t stallAfter = stallAfter_;
    const bool hasGga = !requireGga_ || IsGga(ggaField);
    lock.unlock();

    if (!known) {
        // NTRIP 1 answers an unknown mountpoint with the sourcetable; NTRIP 2 with 404 unless it asked for
        // it.
        const std::string length = "Content-Length: " + std::to_string(table.size()) + "\r\n";
        if (v2 && !mount.empty()) {
            client.Write("HTTP/1.1 404 Not Found\r\nNtrip-Version: Ntrip/2.0\r\n" + std::string(kServer) +
                         "Content-Length: 0\r\nConnection: close\r\n\r\n");
        } else if (v2) {
            client.Write("HTTP/1.1 200 OK\r\nNtrip-Version: Ntrip/2.0\r\n" + std::string(kServer) +
                         "Content-Type: gnss/sourcetable\r\n" + length + "Connection: close\r\n\r\n" + table);
        } else {
            client.Write("SOURCETABLE 200 OK\r\n" + std::string(kServer) + "Content-Type: text/plain\r\n" +
                         length + "\r\n" + table);
        }
        return;
    }
    if (!authorized) {
        client.Write(std::string(v2 ? "HTTP/1.1" : "HTTP/1.0") + " 401 Unauthorized\r\n" +
                     (v2 ? "Ntrip-Version: Ntrip/2.0\r\n" : "") + kServer +
                     "WWW-Authenticate: Basic realm=\"/" + mount +
                     "\"\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        return;
    }
    const bool started =
        v2 ? client.Write("HTTP/1.1 200 OK\r\nNtrip-Version: Ntrip/2.0\r\n" + std::string(kServer) +
                          "Cache-Control: no-store, no-cache, max-age=0\r\nPragma: no-cache\r\n"
                          "Connection: close\r\nContent-Type: gnss/data\r\n"
                          "Transfer-Encoding: chunked\r\n\r\n")
           : client.Write("ICY 200 OK\r\n");
    if (!started) return;
    std::string pending;
    const bool ggaAfterRequest = RecordIncoming(pending, rest.data(), rest.size()) > 0;
    ServeStream(client, mount, v2, dropAfter, stallAfter, hasGga || ggaAfterRequest, pending);
}

void TestNtripCaster::ServeUpload(Client& client, const std::string& header, const std::string& rest) {
    const std::string line = header.substr(0, header.find("\r\n"));
    std::vector<std::string> words;
    for (size_t start = 0; start <= line.size();) {
        const size_t space = std::min(line.find(' ', start), line.size());
        words.push_back(line.substr(start, space - start));
        start = space + 1;
    }
    const bool v1 = words[0] == "SOURCE";
    // SOURCE PASSWORD /MOUNT, or POST /MOUNT HTTP/1.1
    const std::string path = words.size() == 3 ? words[v1 ? 2 : 1] : std::string();
    const std::string mount = path.starts_with("/") ? path.substr(1) : path;
    std::unique_lock lock(mutex_);
    requests_.push_back(header);
    bool authorized = !credentials_;
    if (credentials_ && v1) authorized = words.size() == 3 && words[1] == credentials_->substr(credentials_->find(':') + 1);
    if (credentials_ && !v1) authorized = FieldValue(header, "Authorization") == "Basic " + Base64(*credentials_);
    if (authorized && !mount.empty()) uploads_[mount] += rest;
    const bool relay = relayUploads_ && v1;
    lock.unlock();
    if (relay && authorized && !mount.empty()) AppendToMount(mount, rest);
    if (mount.empty()) {
        client.Write(v1 ? "ERROR - Mount Point Invalid\r\n" : "HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n");
        return;
    }
    if (!authorized) {
        client.Write(v1 ? "ERROR - Bad Password\r\n"
                        : "HTTP/1.1 401 Unauthorized\r\nNtrip-Version: Ntrip/2.0\r\n" + std::string(kServer) +
                              "Content-Length: 0\r\nConnection: close\r\n\r\n");
        return;
    }
    if (!client.Write(v1 ? "ICY 200 OK\r\n"
                         : "HTTP/1.1 200 OK\r\nNtrip-Version: Ntrip/2.0\r\n" + std::string(kServer) +
                               "Connection: close\r\n\r\n"))
        return;
    char buffer[4096];
    for (;;) {
        const ssize_t got = WaitAndRead(client, buffer, sizeof buffer);
        if (got < 0) return;
        if (got == 0) continue;  // woken, by its own relay among others
        {
            std::lock_guard appending(mutex_);
            uploads_[mount].append(buffer, size_t(got));
        }
        if (relay) AppendToMount(mount, std::string(buffer, size_t(got)));
    }
}

void TestNtripCaster::RelayUploads() {
    std::lock_guard lock(mutex_);
    relayUploads_ = true;
}

void TestNtripCaster::ServeStream(Client& client, const std::string& mount, bool chunked, size_t dropAfter,
                                  size_t stallAfter, bool hasGga, std::string& pending) {
    size_t sent = 0;
    size_t piece = 0;
    const size_t limit =
        std::min(dropAfter == 0 ? SIZE_MAX : dropAfter, stallAfter == 0 ? SIZE_MAX : stallAfter);
    char buffer[4096];
    for (;;) {
        std::string stream;
        std::vector<size_t> sizes;
        {
            std::lock_guard lock(mutex_);
            const std::string& all = mounts_[mount];
            if (hasGga && sent < all.size() && sent < limit)
                stream = all.substr(sent, std::min({kMaxStreamRound, all.size() - sent, limit - sent}));
            sizes = chunkSizes_;
        }
        for (size_t offset = 0; offset < stream.size();) {
            const size_t size = std::min(sizes[piece++ % sizes.size()], stream.size() - offset);
            const std::string data = stream.substr(offset, size);
            if (!client.Write(chunked ? Hex(size) + "\r\n" + data + "\r\n" : data)) return;
            offset += size;
        }
        sent += stream.size();
        if (sent >= dropAfter && dropAfter != 0) return;
        if (!stream.empty()) continue;

        const ssize_t got = WaitAndRead(client, buffer, sizeof buffer);
        if (got < 0) return;
        if (got == 0) continue;
        if (RecordIncoming(pending, buffer, size_t(got)) > 0) hasGga = true;
    }
}

ssize_t TestNtripCaster::WaitAndRead(Client& client, char* buffer, size_t size) {
    if (!client.ssl || SSL_pending(client.ssl) == 0) {
        const WaitResult waited = WaitAny({&stop_, &client.wake, Waitable(client.fd, POLLIN)}, -1);
        if (waited.index == 0 || waited.index == WaitResult::kFailed) return -1;
        if (waited.index == 1) return 0;
    }
    const ssize_t got = client.Read(buffer, size);
    return got > 0 ? got : -1;
}

size_t TestNtripCaster::RecordIncoming(std::string& pending, const char* bytes, size_t length) {
    pending.append(bytes, length);
    size_t sentences = 0;
    size_t end = 0;
    while ((end = pending.find('\n')) != std::string::npos) {
        std::string line = pending.substr(0, end);
        pending.erase(0, end + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!IsGga(line)) continue;
        std::lock_guard lock(mutex_);
        gga_.push_back(line);
        ++sentences;
    }
    if (pending.size() > kMaxHeader) pending.clear();
    return sentences;
}
