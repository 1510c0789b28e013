#pragma once
// A simulated receiver on a pseudo-terminal: the program opens SlavePath() as its serial port,
// and a thread of this object answers on the master end through SimulatedReceiverProtocol.
// Test hooks inject bytes, bursts and split writes, and hang the line up.

#include <termios.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>

#include "platform/Event.h"
#include "platform/WorkerThread.h"
#include "tests/sim/SimulatedReceiverProtocol.h"

class PtyReceiver {
  public:
    // Throws std::runtime_error when no pseudo-terminal can be made.
    explicit PtyReceiver(std::string portIdentity = "1");
    ~PtyReceiver();  // stops the thread and closes both ends
    PtyReceiver(const PtyReceiver&) = delete;
    PtyReceiver& operator=(const PtyReceiver&) = delete;

    const std::string& SlavePath() const { return slavePath_; }
    SimulatedReceiverProtocol& Protocol() { return protocol_; }

    // Queues bytes to send after everything queued before; nothing after them goes out until
    // pauseAfterMs has passed, so the program reads them apart from what follows.
    void Send(std::string bytes, int pauseAfterMs = 0);
    // bytes in chunks of chunkSize with pauseMs between them.
    void SendSplit(const std::string& bytes, size_t chunkSize, int pauseMs);
    // count frames of a binary output (see SimulatedReceiverProtocol::BuildOutput).
    void SendBurst(const std::string& name, int count);

    // True once everything queued has been written to the line.
    bool WaitUntilSent(int timeoutMs) const;
    // Every byte written to the line so far, replies included, in order.
    std::string SentBytes() const;

    // Closes the master end as an unplugged receiver would. True once done within timeoutMs.
    bool HangUp(int timeoutMs = 2000);
    // The line settings the port's user made; false after the hang-up.
    bool GetLineSettings(termios* settings) const;

  private:
    struct Chunk {
        std::string bytes;
        int pauseAfterMs = 0;
    };

    void Run(const Event& stop);
    // Writes what the line takes now; -1 when the line failed.
    int WritePending(int fd);
    void CloseEnds();

    SimulatedReceiverProtocol protocol_;
    std::string slavePath_;
    int master_ = -1;
    // Kept open so the master end never sees a hang-up between the program's opens.
    int slave_ = -1;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::deque<Chunk> queue_;
    size_t frontOffset_ = 0;
    std::chrono::steady_clock::time_point notBefore_{};
    std::string sent_;
    bool hangUpRequested_ = false;
    bool hungUp_ = false;

    Event wake_{EventReset::Auto};
    // Declared last so it stops before the members its body uses go away.
    WorkerThread thread_;
};
