/*
 * Drives the program's end of a pseudo-terminal. The constructor opens the path non-blocking and
 * puts the line in raw mode at a given speed, Write sends bytes, and the read helpers poll for
 * what arrives. ReadUntilPacket and ReadBytes each hold one Deadline, so their repeated ReadSome
 * calls stay within a single time limit. Frame runs the stream framer again over all bytes
 * gathered so far, so a packet split across reads is found once its last byte arrives.
 */
#include "tests/sim/tests/PtyProgramSide.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "flexio/CQZTFlexIOPacket.h"
#include "flexio/CQZTFlexIOZephStreamProc.h"
#include "platform/Deadline.h"

PtyProgramSide::PtyProgramSide(const std::string& path, speed_t speed) {
    // O_NONBLOCK makes read return EAGAIN instead of blocking when poll woke with no data, and
    // O_NOCTTY keeps the terminal from becoming the test process's controlling terminal.
    fd_ = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) throw std::runtime_error("open " + path + ": " + std::strerror(errno));
    SetSpeed(speed);
}

PtyProgramSide::~PtyProgramSide() { close(fd_); }

void PtyProgramSide::SetSpeed(speed_t speed) {
    termios settings{};
    if (tcgetattr(fd_, &settings) != 0) throw std::runtime_error("tcgetattr failed");
    // cfmakeraw turns off echo, line editing and character translation, so command and reply bytes
    // pass unchanged; tcsetattr below applies it and the speed together.
    cfmakeraw(&settings);
    cfsetspeed(&settings, speed);
    if (tcsetattr(fd_, TCSANOW, &settings) != 0) throw std::runtime_error("tcsetattr failed");
}

void PtyProgramSide::Write(const std::string& bytes) {
    // A partial write counts as a failure, and the rest is not retried.
    if (write(fd_, bytes.data(), bytes.size()) != ssize_t(bytes.size()))
        throw std::runtime_error("short write");
}

bool PtyProgramSide::ReadSome(std::string& bytes, int timeoutMs) {
    pollfd ready{fd_, POLLIN, 0};
    // Zero from poll is a time-out and a negative value is an error; both end the read with false.
    if (poll(&ready, 1, timeoutMs) <= 0) return false;
    char buffer[4096];
    const ssize_t n = read(fd_, buffer, sizeof buffer);
    // End of file or EIO means the far side hung up and gives false. EAGAIN and EINTR are spurious
    // wake-ups and give true, so the caller loops again with the time it has left.
    if (n <= 0) return n < 0 && (errno == EAGAIN || errno == EINTR);
    bytes.append(buffer, size_t(n));
    return true;
}

std::vector<SeenPacket> PtyProgramSide::ReadUntilPacket(const std::string& name, int timeoutMs) {
    const Deadline deadline(timeoutMs);
    std::string bytes;
    for (;;) {
        // Framing starts over from the first byte on each pass, so packets found earlier come back
        // again and the search sees them all in arrival order.
        std::vector<SeenPacket> packets = Frame(bytes);
        for (size_t i = 0; i < packets.size(); ++i) {
            if (packets[i].name == name) {
                // Packets after the wanted one are cut off: with [A], [B] and [C] arrived and name
                // [B], the result is [A], [B].
                packets.resize(i + 1);
                return packets;
            }
        }
        const int left = deadline.RemainingMs();
        // On time-out or hang-up, the packets framed so far are returned without the wanted one;
        // callers tell this case apart by checking the last name.
        if (left == 0 || !ReadSome(bytes, left)) return packets;
    }
}

std::string PtyProgramSide::ReadBytes(size_t count, int timeoutMs) {
    const Deadline deadline(timeoutMs);
    std::string bytes;
    // ReadSome appends up to 4096 bytes at a time, so the result can hold more than count.
    while (bytes.size() < count) {
        const int left = deadline.RemainingMs();
        if (left == 0 || !ReadSome(bytes, left)) break;
    }
    return bytes;
}

bool PtyProgramSide::WaitForHangUp(int timeoutMs) {
    const Deadline deadline(timeoutMs);
    for (;;) {
        pollfd ready{fd_, POLLIN, 0};
        // One deadline spans every pass of the loop, so data that keeps arriving without a hang-up
        // still ends in false once the time is spent.
        if (poll(&ready, 1, deadline.RemainingMs()) <= 0) return false;
        if (ready.revents & (POLLHUP | POLLERR)) return true;
        char buffer[256];
        const ssize_t n = read(fd_, buffer, sizeof buffer);
        // The data read is thrown away. Only end of file, or the EIO a pseudo-terminal gives once
        // its other side is closed, counts as a hang-up.
        if (n == 0 || (n < 0 && errno == EIO)) return true;
    }
}

std::vector<SeenPacket> PtyProgramSide::Frame(const std::string& bytes) {
    // A fresh framer on each call keeps Frame free of any state between calls.
    CQZTFlexIOZephStreamProc framer(0);
    framer.Feed(bytes.data(), int(bytes.size()));
    std::vector<SeenPacket> packets;
    while (framer.HasPacket()) {
        CQZTFlexIOPacket packet;
        framer.PopPacket(packet);
        // Each packet keeps its name and its whole raw bytes as the framer hands them out.
        packets.push_back({packet.GetName(), std::string(packet.GetData(), packet.GetLength())});
    }
    return packets;
}

// Lets tests compare only the order of packet names, as in Names(packets) == {"[PRDGPSMODE]"}.
std::vector<std::string> Names(const std::vector<SeenPacket>& packets) {
    std::vector<std::string> names;
    for (const SeenPacket& packet : packets) names.push_back(packet.name);
    return names;
}
