#include "streamshare/ShareSocketLink.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

ShareSocketLink::~ShareSocketLink() { close(fd_); }

ShareLinkIo ShareSocketLink::Read(char* buffer, size_t size) {
    for (;;) {
        const ssize_t n = recv(fd_, buffer, size, MSG_DONTWAIT);
        if (n > 0) return {size_t(n), false, false};
        if (n < 0 && errno == EINTR) continue;
        return {0, false, n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)};
    }
}

ShareLinkIo ShareSocketLink::Write(const char* bytes, size_t size) {
    for (;;) {
        // MSG_NOSIGNAL: a client that went away gives EPIPE, not a signal that ends the program.
        const ssize_t n = send(fd_, bytes, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n >= 0) return {size_t(n), false, false};
        if (errno == EINTR) continue;
        return {0, false, errno != EAGAIN && errno != EWOULDBLOCK};
    }
}
