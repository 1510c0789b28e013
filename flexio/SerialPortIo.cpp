#include "flexio/SerialPortIo.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Event.h"
#include "platform/WaitAny.h"

bool IsSerialHangUpError(int error) {
    return error == EIO || error == ENXIO || error == ENODEV || error == EBADF;
}

SerialWriteResult WriteAllToSerialPort(int fd, const char* data, size_t length, const Event& stop,
                                       int roomWaitMs, int* error) {
    int ignored;
    if (error == nullptr) error = &ignored;
    *error = 0;
    while (length > 0) {
        const ssize_t n = write(fd, data, length);
        if (n > 0) {
            data += n;
            length -= size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            const WaitResult room = WaitAny({&stop, {fd, POLLOUT}}, roomWaitMs);
            if (room.index == 1 && (room.revents & POLLOUT)) continue;
            if (room.index == 1) return SerialWriteResult::kHungUp;
            // Stopped, or the receiver stopped taking bytes.
            return SerialWriteResult::kIncomplete;
        }
        if (n == 0) return SerialWriteResult::kIncomplete;
        *error = errno;
        return SerialWriteResult::kFailed;
    }
    return SerialWriteResult::kDone;
}
