/*
 * Handles "[OUTPUT]" against the receiver state. Without arguments it lists the streaming outputs;
 * otherwise the first field names a catalog output and the second picks the trigger. ONCE replies
 * with the acknowledgement and one built output, OFF stops a stream, ONCHANGE is only
 * acknowledged, and ONTIME starts a stream at the given period.
 */
#include "tests/sim/SimOutputCommands.h"

#include <cstdlib>
#include <vector>

#include "message/TextFields.h"
#include "tests/sim/SimulatedReceiverProtocol.h"

namespace {

// ONTIME periods in seconds, both ends included: 0.05 is taken, 0.04 and 3601 are refused.
constexpr double kShortestPeriod = 0.05;
constexpr double kLongestPeriod = 3600.0;

std::string OutputRequest(SimReceiverState& rx, const SimCommand& command) {
    if (command.arguments.empty()) return rx.OutputList();
    const std::vector<std::string> fields = SplitFields(command.arguments);
    const std::string name = TrimBlanks(fields[0]);
    const std::string trigger = fields.size() > 1 ? TrimBlanks(fields[1]) : "";
    const std::string rejected = "[??]OUTPUT\r\n";
    const std::string accepted = "[OK]OUTPUT\r\n";
    if (!rx.Catalog().Has(name)) return rejected;

    // The acknowledgement comes first, followed by the output in the same reply.
    if (trigger == "ONCE") return accepted + rx.BuildOutput(name);
    if (trigger == "ONCHANGE") return accepted;
    if (trigger == "OFF") {
        rx.StopOutput(name);
        return accepted;
    }
    // ONTIME needs exactly three fields and a frame or sentence output; a text output such as
    // BATSTAT is refused.
    if (trigger == "ONTIME" && fields.size() == 3 && rx.Catalog().Streams(name)) {
        const double seconds = std::strtod(fields[2].c_str(), nullptr);
        // A negated range, so a NaN from strtod fails as well; text that is not a number parses as
        // 0 and is refused as too short.
        if (!(seconds >= kShortestPeriod && seconds <= kLongestPeriod)) return rejected;
        // The seconds become a steady_clock duration: .5 gives half a second.
        rx.StartOutput(name, std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                 std::chrono::duration<double>(seconds)));
        return accepted;
    }
    return rejected;
}

}  // namespace

void AddOutputCommands(SimulatedReceiverProtocol& protocol) { protocol.Handle("OUTPUT", OutputRequest); }
