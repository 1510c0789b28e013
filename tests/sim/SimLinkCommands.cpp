#include "tests/sim/SimLinkCommands.h"

#include <string>
#include <vector>

#include "message/TextFields.h"
#include "tests/sim/SimulatedReceiverProtocol.h"

namespace {

bool IsPositiveNumber(const std::string& text) {
    if (text.empty() || text.size() > 7) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return std::stoi(text) > 0;
}

// "[PORT]port,baud": the speed of one of the receiver's serial ports; an empty port is the line
// the command came on. Its own line changes speed once the acknowledgement has gone out.
// "[PORT]port" alone answers with the port's speed.
std::string HandlePort(SimReceiverState& rx, const SimCommand& command) {
    const std::vector<std::string> fields = SplitFields(command.arguments);
    const std::string port = fields[0].empty() ? rx.PortIdentity() : fields[0];
    if (fields.size() == 1 && rx.HasPort(port))
        return "[PORT]" + port + "," + std::to_string(rx.PortSpeed(port)) + "\r\n";
    if (fields.size() != 2 || !IsPositiveNumber(fields[1]) || !rx.HasPort(port)) return "[??]PORT\r\n";
    const int baud = std::stoi(fields[1]);
    rx.SetPortSpeed(port, baud);
    if (port == rx.PortIdentity()) rx.RequestLineSpeed(baud);
    return "[OK]PORT\r\n";
}

std::string HandleEthvcom(SimReceiverState& rx, const SimCommand& command) {
    if (command.arguments.empty()) {
        // One parameter line per socket, each ending with the socket's name.
        std::vector<std::string> sockets = {"ETH1", "ETH2", "ETH3", "ETH4"};
        bool ownListed = false;
        for (const std::string& socket : sockets) ownListed = ownListed || socket == rx.PortIdentity();
        if (!ownListed) sockets.push_back(rx.PortIdentity());
        std::string lines;
        for (const std::string& socket : sockets) {
            const std::string parameters = socket == rx.PortIdentity() ? rx.RemoteLink() : "OFF,0.0.0.0,0";
            lines += "[ETHVCOM]" + parameters + "," + socket + "\r\n";
        }
        return lines;
    }
    const std::vector<std::string> fields = SplitFields(command.arguments);
    const bool valid = fields.size() == 3 && (fields[0] == "ON" || fields[0] == "OFF") &&
                       !fields[1].empty() && (fields[2] == "0" || IsPositiveNumber(fields[2]));
    if (!valid) return "[??]ETHVCOM\r\n";
    rx.SetRemoteLink(command.arguments);
    return "[OK]ETHVCOM\r\n";
}

}  // namespace

void AddLinkCommands(SimulatedReceiverProtocol& protocol) {
    protocol.Handle("PORT", HandlePort);
    protocol.Handle("RESET", [](SimReceiverState& rx, const SimCommand&) {
        rx.Restart();
        return std::string();
    });
    protocol.Handle("ETHVCOM", HandleEthvcom);
}
