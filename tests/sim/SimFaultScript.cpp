#include "tests/sim/SimFaultScript.h"

SimFaultScript& SimFaultScript::OnCommand(const std::string& keyword, SimFaultRule rule) {
    commands_[keyword].push_back({rule});
    return *this;
}

SimFaultScript& SimFaultScript::OnOutput(const std::string& name, SimFaultRule rule) {
    outputs_[name].push_back({rule});
    return *this;
}

std::optional<SimFaultRule> SimFaultScript::TakeForCommand(const std::string& keyword) {
    return Take(commands_, keyword);
}

std::optional<SimFaultRule> SimFaultScript::TakeForOutput(const std::string& name) {
    return Take(outputs_, name);
}

std::optional<SimFaultRule> SimFaultScript::Take(Rules& rules, const std::string& name) {
    const auto found = rules.find(name);
    if (found == rules.end() || found->second.empty()) return std::nullopt;
    Entry& entry = found->second.front();
    const int match = ++entry.matched;
    SimFaultRule rule = entry.rule;
    if (rule.times != SimFaultRule::kAlways && match >= rule.times) found->second.pop_front();
    if (rule.fault != SimFault::kReplyOnce) return rule;
    if (match == 1) return std::nullopt;
    rule.fault = SimFault::kDrop;
    return rule;
}
