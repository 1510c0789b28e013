/*
 * Scripts quick-start status replies with a line list and a read position on the heap, shared only
 * by copies of the one handler. START, CANCEL and RESET rewind the position to the first line, and
 * an empty verb is a status query.
 */
#include "tests/sim/SimQuickStartCommands.h"

#include <algorithm>
#include <memory>

#include "tests/sim/SimulatedReceiverProtocol.h"

void AddQuickStartCommands(SimulatedReceiverProtocol& protocol, std::vector<std::string> statusScript) {
    struct Script {
        std::vector<std::string> lines;
        size_t next = 0;
    };
    auto script = std::make_shared<Script>(Script{std::move(statusScript)});
    protocol.Handle("QJVQUICKSTART", [script](SimReceiverState&, const SimCommand& command) -> std::string {
        const std::string verb = TrimBlanks(command.arguments.substr(0, command.arguments.find(',')));
        if (verb == "START" || verb == "CANCEL" || verb == "RESET") {
            script->next = 0;
            return "[OK]QJVQUICKSTART\r\n";
        }
        // Any other verb, or a query with an empty script, is refused.
        if (!verb.empty() || script->lines.empty()) return "[??]QJVQUICKSTART\r\n";
        // Clamped to the last index, so with four lines the fifth and later queries all repeat the
        // fourth.
        const std::string& line = script->lines[std::min(script->next, script->lines.size() - 1)];
        ++script->next;
        return "[QJVQUICKSTART]" + line + "\r\n";
    });
}
