/*
 * Runs the service's HTTP or HTTPS server on libmicrohttpd (MHD), with one thread per connection.
 * Start checks the settings, reads the TLS files and starts the daemon. MHD then calls OnRequest
 * for each request: first with the headers alone, so a request can be refused early, then with
 * body chunks gathered in a PendingRequest. Answer then sends the request to the events stream, a
 * route admitted by the gate, or a static file, and every reply gets its headers through
 * AddHeaders. Stop closes open streams, waits briefly for them, then stops the daemon. Impl's
 * mutex guards the state the connection threads share with Start and Stop.
 */
#include "web/WebServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/OpenSslLibrary.h"
#include "platform/SteadyClock.h"
#include "web/MicrohttpdLibrary.h"
#include "web/WebEventStream.h"
#include "web/WebHostCheck.h"
#include "web/WebOriginCheck.h"
#include "web/WebPemFile.h"
#include "web/WebReportThrottle.h"
#include "web/WebSecurityHeaders.h"
#include "web/WebStaticFiles.h"

namespace {

// Answer checks this path before the route table, so a route added for it is never reached.
constexpr const char* kEventsPath = "/api/v1/events";
// A connection quiet this long is closed; the events stream's keep-alive comes sooner.
constexpr unsigned kIdleTimeoutSeconds = 30;
// Bytes of a refused body read and thrown away before the connection is simply closed.
constexpr uint64_t kDiscardLimit = 1024 * 1024;
// The block size MHD asks ReadStream to fill for an events stream.
constexpr size_t kStreamBlock = 16 * 1024;
// How long Stop waits for open streams to send their end before it stops the daemon anyway.
constexpr std::chrono::milliseconds kStreamEndWait{1000};
// TLS 1.2 and 1.3 only.
constexpr const char* kTlsPriorities = "NORMAL:-VERS-ALL:+VERS-TLS1.3:+VERS-TLS1.2";

// What one request gathers between the access handler's calls.
struct PendingRequest {
    // body holds the bytes kept so far, never beyond maxBodyBytes. Once one chunk would pass the
    // limit, tooLarge is set and later chunks are only counted in discarded.
    std::string body;
    bool tooLarge = false;
    uint64_t discarded = 0;
};

std::string LowerHeaderName(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A client's text (a path) as the service's log may show it: its control characters (a line break
// would forge a line of the log) as \xNN, and not longer than a line.
std::string LoggableText(const std::string& path) {
    // Only the first 200 bytes are shown, and "..." marks a cut. Each control byte grows to four
    // characters, so "/a\nb" shows as "/a\x0ab".
    constexpr size_t kMostShown = 200;
    std::string out;
    for (const char c : path.substr(0, kMostShown)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return path.size() > kMostShown ? out + "..." : out;
}

bool IsLoopback(const sockaddr_storage& address) {
    if (address.ss_family == AF_INET)
        return (ntohl(reinterpret_cast<const sockaddr_in&>(address).sin_addr.s_addr) >> 24) == 127;
    const in6_addr& v6 = reinterpret_cast<const sockaddr_in6&>(address).sin6_addr;
    return IN6_IS_ADDR_LOOPBACK(&v6);
}

std::string PeerText(const sockaddr* address) {
    if (!address) return {};
    char text[INET6_ADDRSTRLEN] = {};
    if (address->sa_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
        inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
        return std::string(text) + ":" + std::to_string(ntohs(v4->sin_port));
    }
    if (address->sa_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
        inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
        return "[" + std::string(text) + "]:" + std::to_string(ntohs(v6->sin6_port));
    }
    return {};
}

// A header sent twice is one list (cookies joined as a browser joins them); names in lower case.
MHD_Result CollectHeader(void* cls, MHD_ValueKind, const char* key, const char* value) {
    // Names are lower-cased, so later lookups of "origin" or "host" work whatever case the client
    // sent. Two Cookie headers "a=1" and "b=2" become "a=1; b=2"; other repeated headers are
    // joined with ", ".
    auto& headers = *static_cast<std::map<std::string, std::string>*>(cls);
    const std::string name = LowerHeaderName(key ? key : "");
    const std::string text = value ? value : "";
    const auto [place, added] = headers.emplace(name, text);
    if (!added) place->second += (name == "cookie" ? "; " : ", ") + text;
    return MHD_YES;
}

// Passed as cls to CollectQuery. Answer refuses with 400 when cut is set.
struct QueryCollection {
    std::map<std::string, std::string>* query;
    // A key or value with a NUL in it ("%00"), which a C string would cut short.
    bool cut = false;
};

// A query key given twice keeps its first value.
MHD_Result CollectQuery(void* cls, MHD_ValueKind, const char* key, size_t keySize, const char* value,
                        size_t valueSize) {
    // The sized callback is used so a decoded NUL can be seen. MHD_NO stops the walk over the
    // arguments.
    auto* collection = static_cast<QueryCollection*>(cls);
    const std::string name(key ? key : "", key ? keySize : 0);
    const std::string text(value ? value : "", value ? valueSize : 0);
    if (name.find('\0') != std::string::npos || text.find('\0') != std::string::npos) {
        collection->cut = true;
        return MHD_NO;
    }
    // emplace keeps the first value: "?x=1&x=2" leaves x as "1".
    collection->query->emplace(name, text);
    return MHD_YES;
}

}  // namespace

// Every MHD callback gets this Impl as cls, so it must outlive the daemon. WebServer owns it, and
// its destructor calls Stop first.
struct WebServer::Impl {
    // An events stream as MHD holds it: freed by MHD once the connection is done with it.
    struct StreamHandle {
        // Lets FreeStream reach the stream set and the condition variable.
        Impl* impl;
        WebEventStream stream;
    };

    WebServerSettings settings;
    // The caller's objects, stored by Start. The callbacks use them until Stop.
    const WebRoutes* routes = nullptr;
    WebGate* gate = nullptr;
    WebEventHub* events = nullptr;
    // Replaced by Start with the configured folder.
    WebStaticFiles files{std::filesystem::path()};
    bool overTls = false;
    // Taken from the bound address. It turns on the Host check and turns off the default
    // per-client connection limit.
    bool loopback = true;
    // PEM texts kept only until MHD has started; the TLS options point into them.
    std::string certificatePem;
    std::string keyPem;
    // Opened by the first Start.
    const MicrohttpdLibrary* http = nullptr;
    MHD_Daemon* daemon = nullptr;
    // The port actually bound. It differs from the settings when 0 was asked for.
    int port = 0;

    // Guards stopping, streams, startLog and starting, which connection threads and MHD's logger
    // reach.
    std::mutex mutex;
    bool stopping = false;
    // The open events streams. StartEvents adds each handle and FreeStream removes it, so Stop can
    // close them all.
    std::set<StreamHandle*> streams;
    // Signalled by FreeStream each time a handle leaves the set, which wakes Stop's wait.
    std::condition_variable streamsGone;
    SteadyClock clock;
    // The throttle keeps a reference to clock, so clock must be declared before it to be built
    // first.
    WebReportThrottle throttle{clock};
    // What MHD said while it started, for Start's error.
    std::string startLog;
    bool starting = false;

    static MHD_Result OnRequest(void* cls, MHD_Connection* connection, const char* url, const char* method,
                                const char* version, const char* upload, size_t* uploadSize, void** state);
    static void OnCompleted(void* cls, MHD_Connection* connection, void** state,
                            MHD_RequestTerminationCode code);
    static void OnLog(void* cls, const char* format, va_list arguments);
    static ssize_t ReadStream(void* cls, uint64_t position, char* buffer, size_t max);
    static void FreeStream(void* cls);

    MHD_Result Refuse(MHD_Connection* connection, const std::string& path, int status,
                      const std::string& text, const WebHeaderList& extra = {});
    MHD_Result Queue(MHD_Connection* connection, const std::string& path, const WebReply& reply);
    MHD_Result Answer(MHD_Connection* connection, const std::string& method, const std::string& path,
                      std::string body);
    MHD_Result StartEvents(MHD_Connection* connection, const WebRequest& request);
    MHD_Result ServeFile(MHD_Connection* connection, const std::string& path);
    std::string AllowedMethods(const std::string& path) const;
    bool AddHeaders(MHD_Response* response, const std::string& path, const WebHeaderList& own);
    void Report(const std::string& text);
};

// Impl is created once; Start and Stop may then alternate.
WebServer::WebServer() : impl_(std::make_unique<Impl>()) {}

// Stops the daemon, joining its threads, before Impl is freed under them.
WebServer::~WebServer() { Stop(); }

bool WebServer::Start(const WebServerSettings& settings, const WebRoutes& routes, WebGate& gate,
                      WebEventHub& events, std::string* error) {
    // Refused while running; after Stop, Start may run again with new settings.
    if (impl_->daemon) {
        *error = "The web server is running already.";
        return false;
    }
    Impl& impl = *impl_;
    impl.settings = settings;
    // An empty address means the IPv4 loopback.
    if (impl.settings.address.empty()) impl.settings.address = "127.0.0.1";
    const std::string& address = impl.settings.address;
    // A port of 0 passes here. Port() later reads back the port actually bound.
    if (settings.port < 0 || settings.port > 65535) {
        *error = "The web server's port must be a number from 1 to 65535.";
        return false;
    }
    // A shorter one would have idle streams send comments without pause.
    if (settings.keepAlive < std::chrono::milliseconds(100)) {
        *error = "The web server's keep-alive time must be 100 ms or more.";
        return false;
    }
    if (settings.maxConnections < 1) {
        *error = "The web server must take at least one connection.";
        return false;
    }
    // Exactly one of the two files set is an error.
    if (settings.certificateFile.empty() != settings.keyFile.empty()) {
        *error = "The web server needs both a TLS certificate and its key, or neither.";
        return false;
    }
    sockaddr_storage socketAddress{};
    auto& v4 = reinterpret_cast<sockaddr_in&>(socketAddress);
    auto& v6 = reinterpret_cast<sockaddr_in6&>(socketAddress);
    // One thread per connection, MHD's own listening thread using poll(), and MHD's errors passed
    // to OnLog.
    unsigned flags =
        MHD_USE_THREAD_PER_CONNECTION | MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_POLL | MHD_USE_ERROR_LOG;
    if (inet_pton(AF_INET, address.c_str(), &v4.sin_addr) == 1) {
        v4.sin_family = AF_INET;
        v4.sin_port = htons(static_cast<uint16_t>(settings.port));
    } else if (inet_pton(AF_INET6, address.c_str(), &v6.sin6_addr) == 1) {
        v6.sin6_family = AF_INET6;
        v6.sin6_port = htons(static_cast<uint16_t>(settings.port));
        // "::" takes IPv4 clients too.
        flags |= IN6_IS_ADDR_UNSPECIFIED(&v6.sin6_addr) ? MHD_USE_DUAL_STACK : MHD_USE_IPv6;
    } else {
        *error = "\"" + address + "\" is not a numeric IPv4 or IPv6 address for the web server.";
        return false;
    }
    // The error_code overload turns a permission error into the message instead of an exception.
    // An empty siteFolder is not checked.
    std::error_code folderError;
    if (!settings.siteFolder.empty() && !std::filesystem::is_directory(settings.siteFolder, folderError)) {
        *error = "The web page's files are not in " + settings.siteFolder.string() +
                 (folderError ? ": " + folderError.message() : ".");
        return false;
    }
    impl.http = OpenMicrohttpd(error);
    // The gate's digests and compares need OpenSSL: a reason now rather than every login refused.
    if (!impl.http || !LoadOpenSsl(error)) return false;
    impl.loopback = IsLoopback(socketAddress);
    impl.overTls = !settings.certificateFile.empty();
    if (impl.overTls) {
        // The key is read only after the certificate succeeds, and its copy is wiped on either
        // failure.
        if (!ReadWebPemFile(settings.certificateFile, "certificate", &impl.certificatePem, error) ||
            !ReadWebPemFile(settings.keyFile, "key", &impl.keyPem, error)) {
            WipeWebSecret(&impl.keyPem);
            return false;
        }
        flags |= MHD_USE_TLS;
    }
    impl.routes = &routes;
    impl.gate = &gate;
    impl.events = &events;
    impl.files = WebStaticFiles(settings.siteFolder);
    {
        // starting is set before the daemon starts, so OnLog's messages during startDaemon go into
        // startLog. stopping is reset so streams opened after a restart are kept.
        std::lock_guard lock(impl.mutex);
        impl.stopping = false;
        impl.starting = true;
        impl.startLog.clear();
    }
    // OnLog and OnCompleted both get &impl as cls. The timeout closes connections idle for
    // kIdleTimeoutSeconds.
    std::vector<MHD_OptionItem> options = {
        {MHD_OPTION_EXTERNAL_LOGGER, reinterpret_cast<intptr_t>(&Impl::OnLog), &impl},
        {MHD_OPTION_SOCK_ADDR, 0, &socketAddress},
        {MHD_OPTION_CONNECTION_LIMIT, static_cast<intptr_t>(settings.maxConnections), nullptr},
        {MHD_OPTION_CONNECTION_TIMEOUT, kIdleTimeoutSeconds, nullptr},
        {MHD_OPTION_NOTIFY_COMPLETED, reinterpret_cast<intptr_t>(&Impl::OnCompleted), &impl},
    };
    if (impl.overTls) {
        // MHD reads the PEM text from these pointers, so the strings must not change before
        // startDaemon.
        options.push_back({MHD_OPTION_HTTPS_MEM_CERT, 0, impl.certificatePem.data()});
        options.push_back({MHD_OPTION_HTTPS_MEM_KEY, 0, impl.keyPem.data()});
        // The cast only fits the option struct's pointer slot; MHD only reads the text.
        options.push_back({MHD_OPTION_HTTPS_PRIORITIES, 0, const_cast<char*>(kTlsPriorities)});
    }
    size_t perClient = settings.maxConnectionsPerClient;
    // Off the loopback, an unset per-client limit defaults to a quarter of the total, at least 8:
    // 100 connections give 25, 20 give 8. On the loopback, 0 leaves it off.
    if (perClient == 0 && !impl.loopback) perClient = std::max<size_t>(8, settings.maxConnections / 4);
    if (perClient > 0)
        options.push_back({MHD_OPTION_PER_IP_CONNECTION_LIMIT, static_cast<intptr_t>(perClient), nullptr});
    // MHD_OPTION_ARRAY needs the END entry to find the array's end.
    options.push_back({MHD_OPTION_END, 0, nullptr});
    impl.daemon = impl.http->startDaemon(flags, static_cast<uint16_t>(settings.port), nullptr, nullptr,
                                   &Impl::OnRequest, &impl, MHD_OPTION_ARRAY, options.data(), MHD_OPTION_END);
    // starting is cleared and the log taken under the lock; later MHD messages go to Report
    // instead.
    std::string startLog;
    {
        std::lock_guard lock(impl.mutex);
        impl.starting = false;
        startLog.swap(impl.startLog);
    }
    if (!impl.daemon) {
        WipeWebSecret(&impl.keyPem);
        *error = "The web server cannot start on " +
                 (v6.sin6_family == AF_INET6 ? "[" + address + "]" : address) + ":" +
                 std::to_string(settings.port) + (startLog.empty() ? "." : ": " + startLog);
        return false;
    }
    // The TLS library holds its own copies from here on.
    WipeWebSecret(&impl.keyPem);
    // A certificate is public, so it is only cleared.
    impl.certificatePem.clear();
    const MHD_DaemonInfo* info = impl.http->getDaemonInfo(impl.daemon, MHD_DAEMON_INFO_BIND_PORT);
    // Falls back to the configured port if MHD gives no info.
    impl.port = info ? info->port : settings.port;
    return true;
}

void WebServer::Stop() {
    Impl& impl = *impl_;
    // Does nothing when not running, so the destructor after a failed Start or a second Stop does
    // no harm.
    if (!impl.daemon) return;
    {
        std::unique_lock lock(impl.mutex);
        // Set under the same lock StartEvents takes, so a stream registered after this point is
        // closed at once.
        impl.stopping = true;
        // Once MHD is done with a closed stream it calls FreeStream, which removes the handle and
        // wakes the wait below.
        for (Impl::StreamHandle* handle : impl.streams) handle->stream.Close();
        // Each stream's end goes out, so the browser sees it end rather than break; a client that
        // does not read is not waited for long.
        impl.streamsGone.wait_for(lock, kStreamEndWait, [&] { return impl.streams.empty(); });
    }
    // Closes every connection and joins its thread.
    impl.http->stopDaemon(impl.daemon);
    // IsRunning turns false, and Start may run again.
    impl.daemon = nullptr;
    impl.port = 0;
}

bool WebServer::IsRunning() const { return impl_->daemon != nullptr; }

int WebServer::Port() const { return impl_->port; }

// Formats into 512 bytes; vsnprintf cuts longer text. Trailing line breaks are stripped, and
// LoggableText escapes control bytes and limits the length. During Start the lines are joined with
// "; " for Start's error; afterwards they go through the throttle.
void WebServer::Impl::OnLog(void* cls, const char* format, va_list arguments) {
    auto* impl = static_cast<Impl*>(cls);
    char text[512];
    std::vsnprintf(text, sizeof text, format, arguments);
    std::string line = text;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    line = LoggableText(line);
    {
        std::lock_guard lock(impl->mutex);
        if (impl->starting) {
            impl->startLog += (impl->startLog.empty() ? "" : "; ") + line;
            return;
        }
    }
    impl->Report("Web server: " + line);
}

void WebServer::Impl::Report(const std::string& text) {
    // With no report callback, messages are dropped before the throttle counts them.
    if (!settings.report) return;
    if (const std::optional<std::string> line = throttle.Pass(text)) settings.report(*line);
}

// MHD calls this when each request ends, including refused requests and broken connections, so the
// PendingRequest made by OnRequest is freed. deleting a null state is harmless.
void WebServer::Impl::OnCompleted(void*, MHD_Connection*, void** state, MHD_RequestTerminationCode) {
    delete static_cast<PendingRequest*>(*state);
    *state = nullptr;
}

// MHD calls this first with *state null and only the headers, then once per body chunk in upload
// and *uploadSize, and last with *uploadSize 0.
MHD_Result WebServer::Impl::OnRequest(void* cls, MHD_Connection* connection, const char* url,
                                      const char* method, const char* version, const char* upload,
                                      size_t* uploadSize, void** state) {
    auto* impl = static_cast<Impl*>(cls);
    const std::string path = url ? url : "";
    // Set before the checks, so a refused request also has a state, which OnCompleted frees.
    if (!*state) {
        *state = new PendingRequest;
        // Refused on its headers alone, before any of its body is read.
        if (!WebPathIsPlain(path)) return impl->Refuse(connection, path, 400, "The path is not a plain one.");
        const char* host = impl->http->lookupConnectionValue(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_HOST);
        // Only HTTP/1.0 may leave out Host; a null version skips the check.
        if (!host && version && std::strcmp(version, MHD_HTTP_VERSION_1_0) != 0)
            return impl->Refuse(connection, path, 400, "An HTTP/1.1 request names its host.");
        if (impl->loopback) {
            if (!WebHostAllowedOnLoopback(host ? host : "", impl->settings.address))
                return impl->Refuse(connection, path, 403, "This service answers only by its own address.");
        }
        if (const char* length =
                impl->http->lookupConnectionValue(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH)) {
            // Parsed as decimal. A non-number such as "abc", or an overflow that sets ERANGE, is
            // refused like a size over maxBodyBytes, before any body is read. A chunked body has
            // no length and is bounded below.
            char* end = nullptr;
            errno = 0;
            const unsigned long long bytes = std::strtoull(length, &end, 10);
            if (errno != 0 || end == length || bytes > impl->settings.maxBodyBytes)
                return impl->Refuse(connection, path, 413, "The request is too large.");
        }
        return MHD_YES;
    }
    auto* pending = static_cast<PendingRequest*>(*state);
    if (*uploadSize > 0) {
        // Example: with a limit of 1000 bytes, 900 already kept and a chunk of 200, tooLarge is
        // set and the 900 are no longer extended.
        if (!pending->tooLarge && pending->body.size() + *uploadSize <= impl->settings.maxBodyBytes) {
            pending->body.append(upload, *uploadSize);
        } else {
            // Up to kDiscardLimit bytes are read and dropped, so the 413 can still be delivered
            // once the body ends.
            pending->tooLarge = true;
            pending->discarded += *uploadSize;
            // A sender that goes on and on is cut off rather than read to its end.
            if (pending->discarded > kDiscardLimit) return MHD_NO;
        }
        *uploadSize = 0;
        return MHD_YES;
    }
    // The 413 goes out only after the body has ended.
    if (pending->tooLarge) return impl->Refuse(connection, path, 413, "The request is too large.");
    // The body is moved out, leaving the state's copy empty.
    return impl->Answer(connection, method ? method : "", path, std::move(pending->body));
}

MHD_Result WebServer::Impl::Answer(MHD_Connection* connection, const std::string& method,
                                   const std::string& path, std::string body) {
    WebRequest request;
    request.method = method;
    request.path = path;
    request.body = std::move(body);
    request.overTls = overTls;
    QueryCollection query{&request.query};
    http->getConnectionValuesN(connection, MHD_GET_ARGUMENT_KIND, &CollectQuery, &query);
    // Refused before any header is collected.
    if (query.cut) return Refuse(connection, path, 400, "The query holds a NUL character.");
    http->getConnectionValues(connection, MHD_HEADER_KIND, &CollectHeader, &request.headers);
    if (const MHD_ConnectionInfo* info =
            http->getConnectionInfo(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS))
        request.peer = PeerText(info->client_addr);
    // A HEAD is answered as its GET, without the body.
    const std::string lookup = method == "HEAD" ? "GET" : method;
    // The origin check runs before the events path and the routes are looked at, so a cross-site
    // change is refused with 403 even on an unknown path.
    if (lookup != "GET" && !WebChangeFromSameOrigin(request.headers, overTls ? "https" : "http"))
        return Refuse(connection, path, 403, "Changes come only from this service's own page.");

    // The events stream answers only GET or HEAD and is admitted as kSignedIn.
    if (path == kEventsPath) {
        if (lookup != "GET")
            return Refuse(connection, path, 405, "Not allowed here.", {{"Allow", "GET, HEAD"}});
        WebReply refusal;
        if (!gate->Admit(request, WebAccess::kSignedIn, &refusal)) return Queue(connection, path, refusal);
        return StartEvents(connection, request);
    }
    bool pathKnown = false;
    const WebRoutes::Route* route = routes->Find(lookup, path, &pathKnown);
    if (route) {
        WebReply reply;
        // The gate's refusal reply is sent as it is.
        if (!gate->Admit(request, route->access, &reply)) return Queue(connection, path, reply);
        std::string fault;
        // Exceptions are caught, so a handler's fault becomes a logged 500 instead of leaving
        // MHD's thread. A status outside 100 to 599, such as 0 or 700, is treated the same way.
        try {
            reply = route->handler(request);
        } catch (const std::exception& failure) {
            fault = failure.what();
        } catch (...) {
            fault = "an unknown fault";
        }
        if (fault.empty() && (reply.status < 100 || reply.status > 599))
            fault = "status " + std::to_string(reply.status) + " is not one of HTTP's";
        if (!fault.empty()) {
            Report("The web request " + method + " " + LoggableText(path) + " failed: " + fault);
            reply = WebReply::Error(500, "The service could not answer this request.");
        }
        return Queue(connection, path, reply);
    }
    // Another method has this path: 405 with the methods that do.
    if (pathKnown)
        return Refuse(connection, path, 405, "Not allowed here.", {{"Allow", AllowedMethods(path)}});
    // An unknown API path gets a JSON 404 instead of being looked up among the files.
    if (path.starts_with("/api/")) return Refuse(connection, path, 404, "No such thing here.");
    // Everything else is one of the page's files, which answer only GET and HEAD.
    if (lookup != "GET") return Refuse(connection, path, 405, "Not allowed here.", {{"Allow", "GET, HEAD"}});
    return ServeFile(connection, path);
}

// Tries each of five methods against the routes and adds HEAD after GET, since Answer serves HEAD
// as GET. A path with only a POST route gives "POST"; other methods are never listed.
std::string WebServer::Impl::AllowedMethods(const std::string& path) const {
    std::string allowed;
    for (const char* method : {"GET", "POST", "PUT", "PATCH", "DELETE"}) {
        if (!routes->Find(method, path)) continue;
        if (!allowed.empty()) allowed += ", ";
        allowed += method;
        if (std::string(method) == "GET") allowed += ", HEAD";
    }
    return allowed;
}

MHD_Result WebServer::Impl::ServeFile(MHD_Connection* connection, const std::string& path) {
    const WebStaticFile file = files.Open(path);
    // A status other than 200 from Open is refused with it; a 500 is also reported.
    if (file.status != 200) {
        if (file.status == 500) Report("The web page's file " + LoggableText(path) + " cannot be read.");
        return Refuse(connection, path, file.status,
                      file.status == 404 ? "No such page." : "Cannot read the page.");
    }
    const char* ifNoneMatch =
        http->lookupConnectionValue(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_IF_NONE_MATCH);
    // An If-None-Match that matches the ETag gives a 304 with no body, and the unused descriptor
    // is closed.
    const bool current = ifNoneMatch && WebStaticFiles::Matches(ifNoneMatch, file.entityTag);
    MHD_Response* response = nullptr;
    if (current) {
        ::close(file.fd);
        response = http->createResponseFromBuffer(0, nullptr, MHD_RESPMEM_PERSISTENT);
    } else {
        // MHD takes the descriptor with the response; if no response is made, it is closed here.
        response = http->createResponseFromFd64(file.size, file.fd);
        if (!response) ::close(file.fd);
    }
    if (!response) return MHD_NO;
    const bool added =
        AddHeaders(response, path, {{"Content-Type", file.contentType}, {"ETag", file.entityTag}});
    // The headers must all be added before the reply is queued. The response is destroyed either
    // way, since a queued response is held by MHD.
    const MHD_Result queued = added ? http->queueResponse(connection, current ? 304 : 200, response) : MHD_NO;
    http->destroyResponse(response);
    return queued;
}

// Refusals go through Queue, so they also carry the security headers.
MHD_Result WebServer::Impl::Refuse(MHD_Connection* connection, const std::string& path, int status,
                                   const std::string& text, const WebHeaderList& extra) {
    WebReply reply = WebReply::Error(status, text);
    reply.headers = extra;
    return Queue(connection, path, reply);
}

// A handler's header with a guarded name is skipped, then the fixed ones are added, so no handler
// can replace them. The add call comes before && added, so every header is still tried after one
// fails.
bool WebServer::Impl::AddHeaders(MHD_Response* response, const std::string& path, const WebHeaderList& own) {
    bool added = true;
    for (const auto& [name, value] : own) {
        if (IsWebSecurityHeader(name)) continue;
        added = http->addResponseHeader(response, name.c_str(), value.c_str()) == MHD_YES && added;
    }
    for (const auto& [name, value] : WebSecurityHeaders(overTls, path.starts_with("/api/")))
        added = http->addResponseHeader(response, name.c_str(), value.c_str()) == MHD_YES && added;
    return added;
}

MHD_Result WebServer::Impl::Queue(MHD_Connection* connection, const std::string& path,
                                  const WebReply& reply) {
    MHD_Response* response = nullptr;
    if (!reply.filePath.empty()) {
        uint64_t size = 0;
        int status = 0;
        // A download: the status from WebOpenRegularFile picks the refusal text, and a 500 is
        // reported.
        const int fd = WebOpenRegularFile(reply.filePath, &size, &status);
        if (fd < 0) {
            if (status == 500) Report("The file " + LoggableText(reply.filePath) + " cannot be read.");
            return Refuse(connection, path, status,
                          status == 404 ? "The file is gone." : "Cannot read the file.");
        }
        response = http->createResponseFromFd64(size, fd);
        if (!response) ::close(fd);
    } else {
        // MUST_COPY, because the reply belongs to the caller and may be gone before MHD sends it.
        response = http->createResponseFromBuffer(reply.body.size(), const_cast<char*>(reply.body.data()),
                                                   MHD_RESPMEM_MUST_COPY);
    }
    if (!response) return MHD_NO;
    WebHeaderList own = reply.headers;
    // The reply's Content-Type goes first in the list.
    own.emplace(own.begin(), "Content-Type", reply.contentType);
    // The failed response is destroyed, and a fixed JSON 500 is queued in its place through Queue.
    if (!AddHeaders(response, path, own)) {
        http->destroyResponse(response);
        // A header a handler made that HTTP cannot carry (a line break in it) is the service's fault.
        Report("The web reply to " + LoggableText(path) + " had a header that cannot be sent.");
        WebReply failure = WebReply::Error(500, "The service could not answer this request.");
        return Queue(connection, path, failure);
    }
    // Answer has already kept a handler's status within 100 to 599.
    const MHD_Result queued = http->queueResponse(connection, static_cast<unsigned>(reply.status), response);
    http->destroyResponse(response);
    return queued;
}

// Subscribes to the event hub and wraps the subscription in a stream that sends keep-alives at
// settings.keepAlive. The stream is given a check that runs the gate again every
// settings.admissionRecheck. That check owns a copy of the request, because it outlives this call.
MHD_Result WebServer::Impl::StartEvents(MHD_Connection* connection, const WebRequest& request) {
    const std::string& path = request.path;
    auto* handle = new StreamHandle{this, WebEventStream(events->Subscribe(), settings.keepAlive)};
    handle->stream.CheckAdmission(
        [gate = gate, request = WebRequest(request)]() mutable {
            WebReply refusal;
            return gate->Admit(request, WebAccess::kSignedIn, &refusal);
        },
        clock, settings.admissionRecheck);
    {
        std::lock_guard lock(mutex);
        // Registered before the response is made, and stopping is read under the same lock, so
        // Stop never misses a stream started while it runs.
        streams.insert(handle);
        // Stop has begun: the stream ends at once rather than hold the connection's thread.
        if (stopping) handle->stream.Close();
    }
    MHD_Response* response =
        http->createResponseFromCallback(MHD_SIZE_UNKNOWN, kStreamBlock, &ReadStream, handle, &FreeStream);
    if (!response) {
        // MHD never took the handle, so FreeStream removes it from the set and deletes it here.
        FreeStream(handle);
        return MHD_NO;
    }
    const bool added =
        AddHeaders(response, path, {{"Content-Type", "text/event-stream"}, {"X-Accel-Buffering", "no"}});
    const MHD_Result queued = added ? http->queueResponse(connection, 200, response) : MHD_NO;
    http->destroyResponse(response);
    return queued;
}

ssize_t WebServer::Impl::ReadStream(void* cls, uint64_t, char* buffer, size_t max) {
    // A Read of 0 ends the stream, and MHD then finishes the reply. The position is unused because
    // the stream is read in order.
    const size_t count = static_cast<StreamHandle*>(cls)->stream.Read(buffer, max);
    return count > 0 ? static_cast<ssize_t>(count) : MHD_CONTENT_READER_END_OF_STREAM;
}

// MHD calls this once it is done with the response. The handle leaves the set under the lock, Stop
// is woken after the lock is released, and then the handle is freed.
void WebServer::Impl::FreeStream(void* cls) {
    auto* handle = static_cast<StreamHandle*>(cls);
    {
        std::lock_guard lock(handle->impl->mutex);
        handle->impl->streams.erase(handle);
    }
    handle->impl->streamsGone.notify_all();
    delete handle;
}
