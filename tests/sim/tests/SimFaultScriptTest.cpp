/*
 * Tests SimFaultScript, which keeps fault rules per keyword, separately for commands and for
 * outputs, and hands out one rule for each matching take. Sequence turns successive takes into
 * letters, so a whole run is compared as one string.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/sim/SimFaultScript.h"

namespace {

// The faults of successive matches as letters: '-' none, 'r' refuse, 'd' drop, 's' fall silent.
std::string Sequence(SimFaultScript& script, const std::string& keyword, int matches) {
    std::string seen;
    for (int i = 0; i < matches; ++i) {
        // Each take counts as one match, so a rule with a count wears off as it is taken.
        const std::optional<SimFaultRule> rule = script.TakeForCommand(keyword);
        if (!rule) {
            seen += '-';
        } else if (rule->fault == SimFault::kRefuse) {
            seen += 'r';
        } else if (rule->fault == SimFault::kDrop) {
            seen += 'd';
        } else if (rule->fault == SimFault::kFallSilent) {
            seen += 's';
        } else {
            // Any other fault kind shows as '?', so an unexpected rule still changes the compared
            // string.
            seen += '?';
        }
    }
    return seen;
}

TEST(SimFaultScriptTest, RulesApplyInOrderAndWearOff) {
    struct Case {
        const char* what;
        std::vector<SimFaultRule> rules;
        std::string sequence;
    };
    // A rule without a count applies to every match, and kReplyOnce lets the first match through
    // and drops each one after it. Counted rules run in the order added: refuse once, then silent
    // twice, gives r, s, s, then nothing.
    const std::vector<Case> cases = {
        {"no rule", {}, "----"},
        {"always", {{SimFault::kRefuse}}, "rrrr"},
        {"twice", {{SimFault::kDrop, 2}}, "dd--"},
        {"one after another", {{SimFault::kRefuse, 1}, {SimFault::kFallSilent, 2}}, "rss-"},
        {"reply once", {{SimFault::kReplyOnce}}, "-ddd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SimFaultScript script;
        for (const SimFaultRule& rule : c.rules) script.OnCommand("PING", rule);
        EXPECT_EQ(Sequence(script, "PING", 4), c.sequence);
    }
}

TEST(SimFaultScriptTest, CommandsAndOutputsAreApart) {
    SimFaultScript script;
    // OnCommand and OnOutput return the script, so rules chain; a keyword in one table is never
    // matched from the other.
    script.OnCommand("PVT1B", {SimFault::kDrop}).OnOutput("PING", {SimFault::kRefuse});
    EXPECT_EQ(Sequence(script, "PING", 1), "-");
    EXPECT_EQ(script.TakeForOutput("PVT1B"), std::nullopt);
    ASSERT_TRUE(script.TakeForOutput("PING"));
    // Taking the PING output rule left the PVT1B command rule in place, so it can still be taken
    // here.
    EXPECT_EQ(script.TakeForCommand("PVT1B")->fault, SimFault::kDrop);
}

}  // namespace
