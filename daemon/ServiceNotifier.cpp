#include "daemon/ServiceNotifier.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <system_error>

namespace {

std::string_view Variable(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string_view() : std::string_view(value);
}

// The whole of text as a decimal number; empty when it is anything else.
std::optional<uint64_t> WholeNumber(std::string_view text) {
    uint64_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return number;
}

}  // namespace

ServiceNotifier::ServiceNotifier() : socketName_(Variable("NOTIFY_SOCKET")) {
    const std::optional<uint64_t> usec = WholeNumber(Variable("WATCHDOG_USEC"));
    // The watchdog is ours unless it names another process.
    const std::string_view pid = Variable("WATCHDOG_PID");
    const bool ours = pid.empty() || WholeNumber(pid) == uint64_t(getpid());
    // Half the time-out, so one late tick of a busy loop does not end the service.
    if (ours && usec && *usec >= 2000 && *usec / 2000 <= uint64_t(INT32_MAX))
        watchdogPeriodMs_ = int(*usec / 2000);
}

bool ServiceNotifier::Notify(const std::string& state) const {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const bool path = socketName_.starts_with('/');
    const bool abstract = socketName_.starts_with('@') && socketName_.size() > 1;
    if ((!path && !abstract) || socketName_.size() >= sizeof address.sun_path || state.empty()) return false;
    std::memcpy(address.sun_path, socketName_.data(), socketName_.size());
    // An abstract name starts with a zero byte and has no terminating one.
    if (abstract) address.sun_path[0] = '\0';
    const socklen_t length =
        socklen_t(offsetof(sockaddr_un, sun_path) + socketName_.size() + (abstract ? 0 : 1));
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const ssize_t sent = sendto(fd, state.data(), state.size(), MSG_NOSIGNAL,
                                reinterpret_cast<const sockaddr*>(&address), length);
    close(fd);
    return sent == ssize_t(state.size());
}
