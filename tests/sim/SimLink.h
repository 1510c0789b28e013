#pragma once
// The thread that connects a SimulatedReceiverProtocol to a SimTransport: it hands what arrives
// to the protocol, queues the replies and the periodic outputs, writes them paced, and hangs up
// when a test or a fault asks. At a speed the far end has not set (SimTransport::SpeedMatches)
// the receiver hears only noise, so it answers nothing, and what it sends arrives as garbage:
// every byte with its top bit set, so no bracket, '$' or CR LF survives.

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>

#include "platform/Clock.h"
#include "platform/Event.h"
#include "platform/WorkerThread.h"
#include "tests/sim/SimLinkQueue.h"

class SimTransport;
class SimulatedReceiverProtocol;

class SimLink {
  public:
    // protocol, transport and clock must outlive the link.
    SimLink(SimulatedReceiverProtocol& protocol, SimTransport& transport, const Clock& clock);
    ~SimLink();  // stops the thread
    SimLink(const SimLink&) = delete;
    SimLink& operator=(const SimLink&) = delete;

    // Throws std::runtime_error when the thread does not start.
    void Start();
    // Stops the thread; the transport is not touched after this returns.
    void Stop();

    void Send(std::string bytes, int pauseAfterMs = 0);
    // 0: unpaced.
    void SetBytesPerSecond(int rate);
    // True once everything queued has been written.
    bool WaitUntilSent(int timeoutMs) const;
    // Every byte written so far, in order, as it went on the line.
    std::string SentBytes() const;
    // How many bytes SentBytes holds, without copying them.
    size_t SentCount() const;
    // True once at least count bytes have arrived at another speed and gone unheard.
    bool WaitForNoise(size_t count, int timeoutMs) const;
    // Asks the thread to hang up; true once it has within timeoutMs.
    bool HangUp(int timeoutMs);
    // Wakes the thread, so it looks at the clock and the protocol again.
    void Wake() { wake_.Set(); }

  private:
    void Run(const Event& stop);
    int NextWakeMs(Clock::TimePoint now, bool* wantRoom) const;
    void ReadAndAnswer();
    // Writes what may go now, until the line is full or the pace holds the rest back.
    void WriteReady();
    void HangUpNow();
    // Changes the line's speed once every reply queued before the request has gone out.
    void ChangeSpeedWhenSent();

    SimulatedReceiverProtocol& protocol_;
    SimTransport& transport_;
    const Clock& clock_;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    SimLinkQueue queue_;
    std::string sent_;
    size_t noise_ = 0;
    bool hangUpRequested_ = false;
    int hangUps_ = 0;
    int pendingLineSpeed_ = 0;  // link thread only

    Event wake_{EventReset::Auto};
    // Declared last so it stops before the members its body uses go away.
    WorkerThread thread_;
};
