/*
 * Simulates the boot loader's upload side. Install hooks VERSION rows and the two block keywords
 * into a protocol. Receive checks each block's length and CRC, records it and builds the reply.
 * Answer applies the configured drops and refusals. Slow programming queues timed replies that
 * TakeDueReplies releases. mutex_ guards all state, so the link's thread and test calls can
 * interleave.
 */
#include "tests/sim/SimBootLoaderTarget.h"

#include <cstdio>
#include <utility>

#include "message/ByteCodec.h"
#include "message/Crc.h"
#include "tests/sim/SimulatedReceiverProtocol.h"

namespace {

// These are the request function codes; each reply carries the next number (kPing + 1 and so on),
// and kWorking is the programming progress message.
enum : uint8_t {
    kPing = 1,
    kBaud = 3,
    kSetup = 5,
    kLoad = 7,
    kCheckCrc = 9,
    kProgram = 11,
    kErase = 13,
    kWrite = 15,
    kReset = 17,
    kWorking = 19
};
// The boot loader refuses a load outside the announced range with this code.
constexpr uint32_t kLoadDataError = 3;

}  // namespace

SimBootLoaderTarget::SimBootLoaderTarget(const Clock& clock) : clock_(clock) {}

void SimBootLoaderTarget::Install(SimulatedReceiverProtocol& protocol,
                                  const std::shared_ptr<SimBootLoaderTarget>& target) {
    // Any VERSION other than BOOT1 or BOOT2 gets the receiver's own reply. Once a navigation image
    // is set, three more rows follow it.
    protocol.Handle("VERSION", [target](SimReceiverState& rx, const SimCommand& command) {
        const std::string which = command.arguments;
        std::lock_guard lock(target->mutex_);
        if (which != "BOOT1" && which != "BOOT2") {
            std::string rows = rx.VersionReply();
            if (!target->navImage_.empty()) {
                rows += "[VERSION]BOOT1,SIMBOOT " + target->boot1Version_ + "\r\n[VERSION]BOOT2,SIMBOOT " +
                        target->boot2Version_ + "\r\n[VERSION]NAV,SIMNAV " + target->navImage_ + "\r\n";
            }
            return rows;
        }
        return "[VERSION]" + which + ",SIMBOOT " +
               (which == "BOOT1" ? target->boot1Version_ : target->boot2Version_) + "\r\n";
    });
    // name is captured so that each reply echoes its own bracketed keyword, and so that I/O board
    // programming can be told apart.
    for (const char* keyword : {"BOOTLOADB", "BOOTLOADPIOB"}) {
        const std::string name = keyword;
        protocol.HandleInBootLoader(name, [target, name](SimReceiverState& rx, const SimCommand& command) {
            std::string reply = target->Receive("[" + name + "]", command.arguments);
            // A baud request moves the line to the new speed once its answer is out.
            if (const int baud = target->TakeBaudRequest()) rx.RequestLineSpeed(baud);
            // The application runs again after a reset, and on the I/O board, which restarts by
            // itself, after programming.
            const uint8_t function = command.arguments.size() > 2 ? uint8_t(command.arguments[2]) : 0;
            // The function byte follows the 16-bit length. A reset returns to the application only
            // if a reply was produced, since a dropped or malformed block leaves it empty.
            if ((function == kReset && !reply.empty()) || (function == kProgram && name == "BOOTLOADPIOB"))
                rx.SetMode(SimMode::kApplication);
            return reply;
        });
    }
}

void SimBootLoaderTarget::SetNavigationImage(const std::string& version) {
    std::lock_guard lock(mutex_);
    navImage_ = version;
}

void SimBootLoaderTarget::SetVersion(const std::string& boot1, const std::string& boot2) {
    std::lock_guard lock(mutex_);
    boot1Version_ = boot1;
    boot2Version_ = boot2;
}

void SimBootLoaderTarget::DropReplies(uint8_t function, int times) {
    std::lock_guard lock(mutex_);
    drops_[function] += times;
}

void SimBootLoaderTarget::RefuseNext(uint8_t function, uint32_t code) {
    std::lock_guard lock(mutex_);
    refusals_[function] = code;
}

void SimBootLoaderTarget::SetNoEraseReply() {
    std::lock_guard lock(mutex_);
    eraseReply_ = false;
}

void SimBootLoaderTarget::SetProgramming(int workingCount, std::chrono::milliseconds period) {
    std::lock_guard lock(mutex_);
    workingCount_ = workingCount;
    workingPeriod_ = period;
}

std::string SimBootLoaderTarget::TakeDueReplies() {
    std::lock_guard lock(mutex_);
    std::string bytes;
    // Entries are released from the front only while they are due, so an entry queued behind a
    // later one waits even if its own time has passed.
    while (!pending_.empty() && pending_.front().due <= clock_.Now()) {
        bytes += pending_.front().bytes;
        pending_.pop_front();
    }
    return bytes;
}

std::string SimBootLoaderTarget::Reply(const std::string& keyword, uint8_t function, uint8_t pass,
                                       uint32_t address, const std::vector<uint8_t>& data) {
    // The body is a 16-bit total length, function, pass, 16-bit data count and 32-bit address (10
    // bytes), followed by the data.
    std::vector<uint8_t> body(10 + data.size());
    ByteWriter writer(body.data(), body.size());
    writer.U16(uint32_t(body.size())).U8(function).U8(pass).U16(uint32_t(data.size())).U32(address);
    for (uint8_t b : data) writer.U8(b);
    char trailer[8];
    // The trailer is "*", four lowercase hex digits of the CRC-16 over the body, then CR LF: seven
    // characters plus the terminator.
    std::snprintf(trailer, sizeof trailer, "*%04x\r\n", unsigned(CalcCrc16(body.data(), body.size())));
    return keyword + std::string(body.begin(), body.end()) + trailer;
}

// A drop takes precedence and consumes the reply. Otherwise a pending refusal becomes a pass 0
// reply with its code in the address field. Anything else gets pass 1.
std::string SimBootLoaderTarget::Answer(const std::string& keyword, uint8_t function, uint32_t address,
                                        const std::vector<uint8_t>& data) {
    if (drops_[function] > 0) {
        --drops_[function];
        return {};
    }
    const auto refusal = refusals_.find(function);
    if (refusal != refusals_.end()) {
        const uint32_t code = refusal->second;
        refusals_.erase(refusal);
        return Reply(keyword, function, 0, code);
    }
    return Reply(keyword, function, 1, address, data);
}

std::string SimBootLoaderTarget::Receive(const std::string& keyword, const std::string& arguments) {
    std::lock_guard lock(mutex_);
    ByteCursor cursor(arguments.data(), arguments.size());
    const uint16_t length = cursor.U16();
    // The length counts from the block's start, including itself. At index length there must be
    // "*" followed by four hex digits, hence the + 5.
    if (!cursor.Ok() || length < 10 || arguments.size() < size_t(length) + 5 || arguments[length] != '*')
        return {};
    const int crc = ParseHex4(arguments.data() + length + 1);
    if (crc != CalcCrc16(arguments.data(), length)) return {};
    const uint8_t function = cursor.U8();
    const uint8_t pass = cursor.U8();
    const uint16_t count = cursor.U16();
    const uint32_t address = cursor.U32();
    std::vector<uint8_t> data(count);
    if (count > 0 && !cursor.Bytes(data.data(), count)) return {};
    // Recorded before dispatch, so unknown functions and dropped replies still appear in
    // Functions().
    functions_.push_back(function);
    switch (function) {
        case kPing:
            return Answer(keyword, kPing + 1, address, {});
        // The rate travels in the address field. It is always logged, but it becomes a line change
        // only if the reply goes out.
        case kBaud: {
            bauds_.push_back(int(address));
            std::string answer = Answer(keyword, kBaud + 1, 0, {});
            if (!answer.empty()) baudRequest_ = int(address);
            return answer;
        }
        case kSetup: {
            ByteCursor high(data.data(), data.size());
            // The range is inclusive: the address gives its low end and the first four data bytes
            // give its high end.
            setupLow_ = address;
            setupHigh_ = high.U32();
            return Answer(keyword, kSetup + 1, 0, {});
        }
        case kLoad: {
            // Checked in 64 bits so the end cannot wrap. For example, with a setup of
            // 0x1000..0x10FF, 16 bytes at 0x10F8 end at 0x1107 and are refused, bypassing drops
            // and refusals.
            if (address < setupLow_ || uint64_t(address) + count - 1 > setupHigh_)
                return Reply(keyword, kLoad + 1, 0, kLoadDataError);
            // The pass byte acts as the sequence number and comes back as the reply's one data
            // byte. A later load to the same address overwrites the earlier one.
            sequences_.push_back(pass);
            for (uint16_t i = 0; i < count; ++i) loaded_[address + i] = data[i];
            return Answer(keyword, kLoad + 1, address, {pass});
        }
        case kCheckCrc:
            return Answer(keyword, kCheckCrc + 1, 0, {});
        case kProgram: {
            // Takes a snapshot of everything loaded so far; loaded_ is not cleared here.
            programmed_ = loaded_;
            std::string now;
            auto due = clock_.Now();
            const std::string working = Reply(keyword, kWorking, 1, 0);
            // Erase, then write, each preceded by workingCount_ working messages on one running
            // due time. With 2 and 100 ms: working at +100 and +200, erase reply at +200, working
            // at +300 and +400, write reply at +400.
            for (uint8_t done : {uint8_t(kErase + 1), uint8_t(kWrite + 1)}) {
                for (int i = 0; i < workingCount_; ++i) {
                    due += workingPeriod_;
                    pending_.push_back({due, working});
                }
                if (done == kErase + 1 && !eraseReply_) continue;
                std::string reply = Answer(keyword, done, 0, {});
                // With no working messages, both replies return at once. Otherwise this call
                // returns nothing and everything comes from TakeDueReplies.
                if (workingCount_ == 0)
                    now += reply;
                else if (!reply.empty())
                    pending_.push_back({due, reply});
            }
            return now;
        }
        case kReset:
            return Answer(keyword, kReset + 1, 0, {});
        default:
            return {};
    }
}

std::map<uint32_t, uint8_t> SimBootLoaderTarget::Programmed() const {
    std::lock_guard lock(mutex_);
    return programmed_;
}

std::vector<uint8_t> SimBootLoaderTarget::Sequences() const {
    std::lock_guard lock(mutex_);
    return sequences_;
}

int SimBootLoaderTarget::TakeBaudRequest() {
    std::lock_guard lock(mutex_);
    // Resetting to 0 makes each answered baud block cause exactly one line change.
    return std::exchange(baudRequest_, 0);
}

std::vector<int> SimBootLoaderTarget::Bauds() const {
    std::lock_guard lock(mutex_);
    return bauds_;
}

std::vector<uint8_t> SimBootLoaderTarget::Functions() const {
    std::lock_guard lock(mutex_);
    return functions_;
}

uint32_t SimBootLoaderTarget::SetupLow() const {
    std::lock_guard lock(mutex_);
    return setupLow_;
}

uint32_t SimBootLoaderTarget::SetupHigh() const {
    std::lock_guard lock(mutex_);
    return setupHigh_;
}
