#pragma once
// The program's end of a simulated receiver's pseudo-terminal in tests: opens the slave raw at a
// given speed, writes commands and cuts what arrives into packets with the receiver stream framer.

#include <termios.h>

#include <string>
#include <vector>

// How long a test waits for the receiver's reply on the program side.
inline constexpr int kReplyTimeoutMs = 3000;

struct SeenPacket {
    std::string name;
    std::string bytes;
};

class PtyProgramSide {
  public:
    // Throws std::runtime_error when the port does not open or take the speed.
    PtyProgramSide(const std::string& path, speed_t speed);
    ~PtyProgramSide();
    PtyProgramSide(const PtyProgramSide&) = delete;
    PtyProgramSide& operator=(const PtyProgramSide&) = delete;

    void SetSpeed(speed_t speed);
    void Write(const std::string& bytes);
    // Reads until a packet of that name arrives; every packet up to and including it, or what
    // arrived before timeoutMs passed.
    std::vector<SeenPacket> ReadUntilPacket(const std::string& name, int timeoutMs);
    // Reads until at least count bytes have arrived; the bytes, fewer when timeoutMs passed first.
    std::string ReadBytes(size_t count, int timeoutMs);
    // True when the line hangs up (read reports end or EIO) within timeoutMs.
    bool WaitForHangUp(int timeoutMs);

    static std::vector<SeenPacket> Frame(const std::string& bytes);

  private:
    // Appends what arrives within timeoutMs; false on time-out or hang-up.
    bool ReadSome(std::string& bytes, int timeoutMs);

    int fd_ = -1;
};

std::vector<std::string> Names(const std::vector<SeenPacket>& packets);
