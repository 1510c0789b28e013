#pragma once
// The boot loader's upload side for a simulated receiver: answers "[BOOTLOADB]" and
// "[BOOTLOADPIOB]" blocks (ping, baud, setup, numbered loads, CRC check, programming with
// working messages, reset) and keeps what it was sent, so a test compares it with the image.
// Install adds its rows to a protocol: in application mode "[VERSION]BOOT1" / "BOOT2" name the
// boot loader's version (and "[VERSION]" lists the navigation board's rows once it has an image);
// in boot loader mode the two block keywords. Faults: a reply dropped or
// refused with a code, programming that takes its time. Safe from any thread.

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Clock.h"

class SimulatedReceiverProtocol;

class SimBootLoaderTarget {
  public:
    explicit SimBootLoaderTarget(const Clock& clock);

    static void Install(SimulatedReceiverProtocol& protocol,
                        const std::shared_ptr<SimBootLoaderTarget>& target);

    // What "[VERSION]BOOT1" and "[VERSION]BOOT2" answer after the component name ("1.1.5").
    void SetVersion(const std::string& boot1, const std::string& boot2);
    // The navigation image's version ("2.1.0"): "[VERSION]" then also answers the rows BOOT1, BOOT2
    // and NAV, as a receiver of two boards does. Empty (the default): no such rows.
    void SetNavigationImage(const std::string& version);
    // The next `times` replies with this function are not sent.
    void DropReplies(uint8_t function, int times);
    // The next reply with this function is a refusal carrying code.
    void RefuseNext(uint8_t function, uint32_t code);
    // The I/O board's boot loader erases without an erase reply: only the write is answered.
    void SetNoEraseReply();
    // Programming sends a working message every `period`, `count` times, before each of the erase
    // and write replies; replies due later come out of TakeDueReplies.
    void SetProgramming(int workingCount, std::chrono::milliseconds period);

    // Replies whose time has come (slow programming).
    std::string TakeDueReplies();

    // The block's reply bytes; "" for none. keyword with brackets.
    std::string Receive(const std::string& keyword, const std::string& arguments);

    // The bytes programmed into flash (a copy of what was loaded when programming was asked).
    std::map<uint32_t, uint8_t> Programmed() const;
    std::vector<uint8_t> Sequences() const;
    std::vector<int> Bauds() const;
    // The speed of the last baud block answered, once; 0 when there is none.
    int TakeBaudRequest();
    // Functions received, in order.
    std::vector<uint8_t> Functions() const;
    uint32_t SetupLow() const;
    uint32_t SetupHigh() const;

  private:
    struct Pending {
        std::chrono::steady_clock::time_point due;
        std::string bytes;
    };

    std::string Reply(const std::string& keyword, uint8_t function, uint8_t pass, uint32_t address,
                      const std::vector<uint8_t>& data = {});
    std::string Answer(const std::string& keyword, uint8_t function, uint32_t address,
                       const std::vector<uint8_t>& data);

    const Clock& clock_;
    mutable std::mutex mutex_;
    std::string boot1Version_ = "1.1.5";
    std::string boot2Version_ = "0.7.3";
    std::string navImage_;
    std::map<uint8_t, int> drops_;
    std::map<uint8_t, uint32_t> refusals_;
    bool eraseReply_ = true;
    int workingCount_ = 0;
    std::chrono::milliseconds workingPeriod_{0};
    std::deque<Pending> pending_;
    std::map<uint32_t, uint8_t> loaded_;
    std::map<uint32_t, uint8_t> programmed_;
    std::vector<uint8_t> sequences_;
    std::vector<int> bauds_;
    int baudRequest_ = 0;
    std::vector<uint8_t> functions_;
    uint32_t setupLow_ = 0;
    uint32_t setupHigh_ = 0;
};
