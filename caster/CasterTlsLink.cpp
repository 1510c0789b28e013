#include "caster/CasterTlsLink.h"

#include <poll.h>

namespace {

ShareLinkIo LinkIo(const NtripSocketIo& io) {
    return {io.bytes, io.waitFor == POLLOUT, io.failure.has_value()};
}

}  // namespace

std::unique_ptr<CasterTlsLink> CasterTlsLink::Accept(int fd, const TlsServerContext& context) {
    std::unique_ptr<CasterTlsLink> link(new CasterTlsLink(fd));
    if (link->channel_.AcceptTls(context)) return nullptr;
    return link;
}

ShareLinkIo CasterTlsLink::Read(char* buffer, size_t size) { return LinkIo(channel_.Read(buffer, size)); }

ShareLinkIo CasterTlsLink::Write(const char* bytes, size_t size) {
    return LinkIo(channel_.Write(bytes, size));
}
