#pragma once
// The command side of a simulated receiver, apart from any transport: it takes the bytes the
// program sends, answers complete command lines and injected binary frames, and produces the
// periodic binary outputs that "[OUTPUT]NAME,ONTIME,n" switches on. Safe from any thread.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class SimulatedReceiverProtocol {
  public:
    using Clock = std::chrono::steady_clock;

    static constexpr const char* kVersionReply =
        "[VERSION]RECEIVER,SIMRX,1.04.2\r\n[VERSION]BOOT,SIMBOOT,1.00.0\r\n";
    // Bytes of an unfinished command kept at most; more is line noise and is dropped.
    static constexpr size_t kMaxPendingBytes = 4096;

    // portIdentity is what the ping reply names ("1" to "6", "BT", "USB1", "ETH1" ...).
    explicit SimulatedReceiverProtocol(std::string portIdentity = "1");

    // Takes bytes from the program; returns the replies to every command they complete.
    std::string Receive(std::string_view bytes);
    // The periodic outputs due at now, in name order.
    std::string Poll(Clock::time_point now);
    // Milliseconds until the next periodic output, 0 when one is due, -1 when none is on.
    int MsUntilNextOutput(Clock::time_point now) const;

    // One frame of a binary output by name without brackets ("PVT1B", "CHNLSTATUS1B"); each
    // call advances the time of week by 100 ms. "" for a name the receiver does not output.
    std::string BuildOutput(const std::string& name);
    // count frames of that output back to back.
    std::string BuildBurst(const std::string& name, int count);
    static bool IsBinaryOutput(const std::string& name);
    // "$" + body + "*" + checksum + CR LF.
    static std::string NmeaSentence(std::string_view body);

    // Every command line received with its CR LF, and every injected frame, in order.
    std::vector<std::string> Lines() const;
    std::string ReceivedBytes() const;
    // True once line has been received; false when timeoutMs passes first.
    bool WaitForLine(const std::string& line, int timeoutMs) const;
    // True once at least count bytes have been received.
    bool WaitForReceived(size_t count, int timeoutMs) const;

  private:
    struct PeriodicOutput {
        Clock::duration period;
        Clock::time_point next;
    };

    // Length of the complete command at the front of pending_, 0 when it is not complete yet.
    size_t CompleteCommandLength() const;
    std::string HandleCommand(const std::string& command);
    std::string HandleOutputRequest(const std::string& arguments);
    std::string BuildOutputLocked(const std::string& name);

    const std::string portIdentity_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::string pending_;
    std::string received_;
    std::vector<std::string> lines_;
    std::map<std::string, PeriodicOutput> periodic_;
    uint16_t week_ = 2200;
    uint32_t towMs_ = 345600000;
};
