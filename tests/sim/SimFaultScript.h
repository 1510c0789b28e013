#pragma once
// Faults a test sets on a simulated receiver, per command keyword ("PING") or per output name
// ("PVT1B"). Each rule applies to the next `times` matches (kAlways: to every one); the first
// rule set for a name is used up before the next one. Not locked: its owner guards it.

#include <chrono>
#include <deque>
#include <map>
#include <optional>
#include <string>

enum class SimFault {
    kReplyOnce,   // the first match is answered as usual, every later one gets nothing
    kRefuse,      // "[??]" + keyword instead of the reply; an output is left out
    kDrop,        // no reply, no output
    kCorrupt,     // the reply goes out damaged: frames with a wrong CRC, text lines with a garbled keyword
    kFallSilent,  // nothing at all (replies and outputs) for SimFaultRule::silence
    kHangUp,      // no reply; the transport closes the line
};

struct SimFaultRule {
    static constexpr int kAlways = -1;

    SimFault fault = SimFault::kDrop;
    int times = kAlways;
    std::chrono::milliseconds silence{1000};
};

class SimFaultScript {
  public:
    SimFaultScript& OnCommand(const std::string& keyword, SimFaultRule rule);
    SimFaultScript& OnOutput(const std::string& name, SimFaultRule rule);

    // The fault for this match, or none; kReplyOnce comes back as none the first time and as
    // kDrop after that.
    std::optional<SimFaultRule> TakeForCommand(const std::string& keyword);
    std::optional<SimFaultRule> TakeForOutput(const std::string& name);

  private:
    struct Entry {
        SimFaultRule rule;
        int matched = 0;
    };
    using Rules = std::map<std::string, std::deque<Entry>>;

    static std::optional<SimFaultRule> Take(Rules& rules, const std::string& name);

    Rules commands_;
    Rules outputs_;
};
