#include "flexio/SerialPortSettings.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace {

struct BaudEntry {
    uint32_t baud;
    speed_t speed;
};

constexpr BaudEntry kBaudTable[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},         {150, B150},
    {200, B200},         {300, B300},         {600, B600},         {1200, B1200},       {1800, B1800},
    {2400, B2400},       {4800, B4800},       {9600, B9600},       {19200, B19200},     {38400, B38400},
    {57600, B57600},     {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
    {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
};

}  // namespace

bool SerialPortSettings::BaudToSpeed(uint32_t baud, speed_t* speed) {
    if (speed == nullptr) return false;
    for (const BaudEntry& entry : kBaudTable) {
        if (entry.baud == baud) {
            *speed = entry.speed;
            return true;
        }
    }
    return false;
}

bool SerialPortSettings::TakeFields(const std::vector<CQZTFlexIODataBlock>& fields) {
    if (fields.size() != size_t(kFieldCount)) return false;
    portName_ = fields[0].Text();

    // Only rates termios can set are taken: a silently different rate would just give garbage.
    bool accepted = true;
    const int baud = FieldNumber(fields[1].Text());
    speed_t speed;
    if (baud > 0 && BaudToSpeed(uint32_t(baud), &speed)) {
        baudRate_ = uint32_t(baud);
    } else {
        accepted = false;
    }

    parity_ = fields[2].Text().empty() ? 'N' : fields[2].Text()[0];
    dtr_ = FieldFlag(fields[4].Text());
    rts_ = FieldFlag(fields[5].Text());
    return accepted;
}

termios SerialPortSettings::BuildTermios(const termios& base) const {
    termios t = base;
    cfmakeraw(&t);
    t.c_cflag &= ~(CSIZE | CSTOPB | PARENB | PARODD | CRTSCTS);
    t.c_cflag |= CS8 | CLOCAL | CREAD;
    if (parity_ == 'E') {
        t.c_cflag |= PARENB;
    } else if (parity_ == 'O') {
        t.c_cflag |= PARENB | PARODD;
    }
    t.c_iflag &= ~(IXON | IXOFF | IXANY);
    // The descriptor is non-blocking; reads return what is there.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    speed_t speed;
    if (BaudToSpeed(baudRate_, &speed)) {
        cfsetispeed(&t, speed);
        cfsetospeed(&t, speed);
    }
    return t;
}

bool SerialPortSettings::ApplyTo(int fd, bool flush) const {
    termios current{};
    if (tcgetattr(fd, &current) != 0) return false;
    const termios wanted = BuildTermios(current);
    if (tcsetattr(fd, TCSANOW, &wanted) != 0) return false;
    if (flush && tcflush(fd, TCIOFLUSH) != 0) return false;
    ApplyModemLines(fd);
    return true;
}

void SerialPortSettings::ApplyModemLines(int fd) const {
    // A pseudo-terminal or a USB adapter without modem lines refuses these; the link works anyway.
    int line = TIOCM_DTR;
    (void)ioctl(fd, dtr_ ? TIOCMBIS : TIOCMBIC, &line);
    line = TIOCM_RTS;
    (void)ioctl(fd, rts_ ? TIOCMBIS : TIOCMBIC, &line);
}

int SerialPortSettings::OpenPort(OpenError* error) const {
    OpenError ignored;
    if (error == nullptr) error = &ignored;
    *error = OpenError::kOpen;
    if (portName_.empty()) return -1;
    const int fd = open(portName_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;

    auto fail = [&](OpenError step) {
        // close may change errno; the caller logs the error of the step that failed.
        const int saved = errno;
        close(fd);
        errno = saved;
        *error = step;
        return -1;
    };
    termios probe{};
    if (tcgetattr(fd, &probe) != 0) return fail(OpenError::kGetSettings);
    // No other process may open the port while it is ours.
    if (ioctl(fd, TIOCEXCL) != 0) return fail(OpenError::kExclusive);
    if (!ApplyTo(fd, true)) return fail(OpenError::kSetSettings);
    *error = OpenError::kNone;
    return fd;
}
