#pragma once
// A simulated receiver on a pseudo-terminal: the program opens SlavePath() as its serial port,
// and a SimLink thread answers on the master end through SimulatedReceiverProtocol. Test hooks
// inject bytes, bursts and split writes, and hang the line up.
//
// Line speed: made with a baud rate, the receiver answers only while the program's port is set
// to it (read from the master end, which reflects the slave's settings on Linux); at another
// speed it hears noise and stays silent, and its own outputs arrive as garbage (see SimLink).
// It then also sends no faster than the line carries: baud / 10 bytes per second. Made with
// kAnySpeed it answers at every speed and sends as fast as the pseudo-terminal takes bytes.
// The receiver's port of that identity has the line's speed at power-on; "[PORT]" changes both
// for the session, and "[RESET]" (a restart) puts both back.

#include <termios.h>

#include <cstddef>
#include <mutex>
#include <string>

#include "platform/Clock.h"
#include "tests/sim/SharedSteadyClock.h"
#include "tests/sim/SimLink.h"
#include "tests/sim/SimTransport.h"
#include "tests/sim/SimulatedReceiverProtocol.h"

class PtyReceiver : private SimTransport {
  public:
    static constexpr int kAnySpeed = 0;

    // Throws std::runtime_error when no pseudo-terminal can be made or baud is no termios rate.
    // The clock must outlive the receiver.
    explicit PtyReceiver(std::string portIdentity = "1", int baud = kAnySpeed,
                         const Clock& clock = SharedSteadyClock());
    ~PtyReceiver() override;  // stops the thread and closes both ends
    PtyReceiver(const PtyReceiver&) = delete;
    PtyReceiver& operator=(const PtyReceiver&) = delete;

    const std::string& SlavePath() const { return slavePath_; }
    SimulatedReceiverProtocol& Protocol() { return protocol_; }

    // The line's speed (kAnySpeed: none); false for a rate termios does not have. The port's speed
    // that "[PORT]" sets is left as it is (the boot loader talks at a speed of its own).
    bool SetLineSpeed(int baud);
    int LineSpeed() const;

    // Queues bytes to send after everything queued before; nothing after them goes out until
    // pauseAfterMs has passed, so the program reads them apart from what follows.
    void Send(std::string bytes, int pauseAfterMs = 0);
    // bytes in chunks of chunkSize with pauseMs between them.
    void SendSplit(const std::string& bytes, size_t chunkSize, int pauseMs);
    // count frames of a binary output (see SimulatedReceiverProtocol::BuildOutput).
    void SendBurst(const std::string& name, int count);
    // Makes the thread look at its clock again (after a test advanced a fake one).
    void Wake() { link_.Wake(); }

    // True once everything queued has been written to the line.
    bool WaitUntilSent(int timeoutMs) const;
    // Every byte written to the line so far, replies included, in order.
    std::string SentBytes() const;
    // How many bytes that is, without the copy.
    size_t SentCount() const;
    // True once everything queued was written and the port has read it all. The pty hands written
    // bytes on to the port's side in steps, so an empty line buffer counts only once it has stayed
    // empty for a while.
    bool WaitUntilAllRead(int timeoutMs) const;
    // Bytes in the port's line buffer that it has not read yet.
    size_t UnreadBytes() const;

    // True once at least count bytes have arrived while the port was at another speed.
    bool WaitForNoise(size_t count, int timeoutMs) const { return link_.WaitForNoise(count, timeoutMs); }

    // Closes the master end as an unplugged receiver would. True once done within timeoutMs.
    bool HangUp(int timeoutMs = 2000);
    // The line settings the port's user made; false after the hang-up.
    bool GetLineSettings(termios* settings) const;

  private:
    // SimTransport, on the link's thread.
    void AddWaitables(std::vector<Waitable>& list, bool wantRoom) override;
    void Read(std::string& bytes) override;
    ssize_t Write(std::string_view bytes) override;
    bool HasPeer() const override;
    bool SpeedMatches() const override;
    void CloseLine() override;
    bool ChangeLineSpeed(int baud) override { return SetLineSpeed(baud); }

    void CloseEnds();

    SimulatedReceiverProtocol protocol_;
    std::string slavePath_;

    mutable std::mutex lineMutex_;  // the descriptors and the speed
    int master_ = -1;
    // Kept open so the master end never sees a hang-up between the program's opens.
    int slave_ = -1;
    bool polling_ = true;  // false once the line failed
    int baud_ = kAnySpeed;
    speed_t speed_ = B0;

    // Declared last so its thread stops before the members it uses go away.
    SimLink link_;
};
