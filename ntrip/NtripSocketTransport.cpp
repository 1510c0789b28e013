#include "ntrip/NtripSocketTransport.h"

#include <poll.h>

#include <cstring>
#include <utility>

#include "ntrip/NtripSocketChannel.h"
#include "ntrip/NtripSocketConnect.h"
#include "platform/BrokenPipeSignal.h"
#include "platform/Deadline.h"
#include "platform/WaitAny.h"

namespace {

constexpr size_t kReadSize = 16 * 1024;
// A TLS write that would block is repeated with the same bytes at its front, never fewer.
constexpr size_t kWriteSize = 16 * 1024;

}  // namespace

NtripSocketTransport::NtripSocketTransport(Handoff handoff)
    : NtripSocketTransport(std::move(handoff), Options()) {}

NtripSocketTransport::NtripSocketTransport(Handoff handoff, Options options)
    : handoff_(std::move(handoff)), options_(std::move(options)) {}

NtripSocketTransport::~NtripSocketTransport() { Close(); }

void NtripSocketTransport::Open(const std::string& host, int port, bool tls,
                                NtripTransportListener& listener) {
    Close();
    const uint64_t generation = delivery_->generation.load();
    delivery_->listener = &listener;
    {
        std::lock_guard lock(mutex_);
        linkOpen_ = true;
        outgoing_.clear();
        overflowed_ = false;
    }
    wake_.Reset();
    Target target{host, port, tls};
    const bool started = thread_.Start([this, target, generation](const Event& stop) {
        Run(stop, target, generation);
        std::lock_guard lock(mutex_);
        linkOpen_ = false;
    });
    if (!started) PostClosed(generation, {NtripTransportFailure::Kind::kIo, "no thread for the connection"});
}

void NtripSocketTransport::Send(std::string bytes) {
    {
        std::lock_guard lock(mutex_);
        if (!linkOpen_ || overflowed_) return;
        if (outgoing_.size() + bytes.size() > options_.maxQueuedBytes) {
            overflowed_ = true;
        } else {
            outgoing_ += bytes;
        }
    }
    wake_.Set();
}

void NtripSocketTransport::Close() {
    // Calls already handed over find another generation and are dropped.
    ++delivery_->generation;
    thread_.Stop();
    std::lock_guard lock(mutex_);
    linkOpen_ = false;
    outgoing_.clear();
}

void NtripSocketTransport::Run(const Event& stop, const Target& target, uint64_t generation) {
    BlockBrokenPipeSignal();
    readWaitsFor_ = POLLIN;
    writeWaitsFor_ = 0;
    const Deadline deadline(options_.connectTimeoutMs);
    const NtripSocketConnectResult connected = ConnectNtripSocket(target.host, target.port, stop, deadline);
    if (connected.stopped) return;
    if (connected.fd < 0) {
        PostClosed(generation, connected.failure);
        return;
    }
    NtripSocketChannel channel(connected.fd);
    if (target.tls) {
        bool stopped = false;
        const std::optional<NtripTransportFailure> failure =
            channel.StartTls(target.host, options_.extraCaFile, stop, deadline, stopped);
        if (stopped) return;
        if (failure) {
            PostClosed(generation, *failure);
            return;
        }
    }
    PostConnected(generation);
    while (Pump(stop, channel, generation) == Flow::kGoOn) {
    }
}

NtripSocketTransport::Flow NtripSocketTransport::Pump(const Event& stop, NtripSocketChannel& channel,
                                                      uint64_t generation) {
    if (!Flush(channel, generation)) return Flow::kStop;
    short waitFor = readWaitsFor_;
    {
        std::lock_guard lock(mutex_);
        if (!outgoing_.empty()) waitFor |= writeWaitsFor_;
    }
    if (!channel.HasBuffered()) {
        const WaitResult waited = WaitAny({&stop, &wake_, Waitable(channel.Fd(), waitFor)}, -1);
        if (waited.index == 0) return Flow::kStop;
        if (waited.index == 1) return Flow::kGoOn;
        if (waited.index == WaitResult::kFailed) {
            PostClosed(generation, {NtripTransportFailure::Kind::kIo, std::strerror(waited.error)});
            return Flow::kStop;
        }
        // Writable only: the next round writes.
        if ((waited.revents & (POLLIN | POLLHUP | POLLERR)) == 0 && !channel.HasBuffered())
            return Flow::kGoOn;
    }
    // Reads until the socket has no more, so TLS leaves nothing buffered behind a wait.
    for (;;) {
        std::string bytes(kReadSize, '\0');
        const NtripSocketIo io = channel.Read(bytes.data(), bytes.size());
        if (io.failure) {
            PostClosed(generation, *io.failure);
            return Flow::kStop;
        }
        if (io.bytes == 0) {
            // TLS may need the socket writable before it can read on.
            readWaitsFor_ = io.waitFor;
            return Flow::kGoOn;
        }
        bytes.resize(io.bytes);
        // Refused: the owner's thread takes no more calls, so nobody would hear of this link again.
        if (!PostData(generation, std::move(bytes)) || stop.IsSet()) return Flow::kStop;
    }
}

bool NtripSocketTransport::Flush(NtripSocketChannel& channel, uint64_t generation) {
    for (;;) {
        std::string chunk;
        {
            std::lock_guard lock(mutex_);
            if (overflowed_) break;
            if (outgoing_.empty()) return true;
            chunk = outgoing_.substr(0, kWriteSize);
        }
        const NtripSocketIo io = channel.Write(chunk.data(), chunk.size());
        if (io.failure) {
            PostClosed(generation, *io.failure);
            return false;
        }
        if (io.bytes == 0) {
            writeWaitsFor_ = io.waitFor;
            return true;
        }
        std::lock_guard lock(mutex_);
        outgoing_.erase(0, io.bytes);
    }
    PostClosed(generation, {NtripTransportFailure::Kind::kIo, "more data to send than the connection takes"});
    return false;
}

void NtripSocketTransport::PostConnected(uint64_t generation) {
    Post(generation, [](NtripTransportListener& listener) { listener.OnTransportConnected(); });
}

bool NtripSocketTransport::PostData(uint64_t generation, std::string bytes) {
    return Post(generation, [bytes = std::move(bytes)](NtripTransportListener& listener) {
        listener.OnTransportData(bytes);
    });
}

void NtripSocketTransport::PostClosed(uint64_t generation, NtripTransportFailure failure) {
    Post(generation, [failure = std::move(failure)](NtripTransportListener& listener) {
        listener.OnTransportClosed(failure);
    });
}

bool NtripSocketTransport::Post(uint64_t generation, std::function<void(NtripTransportListener&)> event) {
    return handoff_([delivery = delivery_, generation, event = std::move(event)] {
        if (delivery->generation != generation) return;
        if (NtripTransportListener* listener = delivery->listener) event(*listener);
    });
}
