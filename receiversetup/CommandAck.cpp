#include "receiversetup/CommandAck.h"

#include "receiversetup/ZephReplyLine.h"

const char* CommandAckName(CommandAck ack) { return ack == ACK_OK ? "[OK]" : "[??]"; }

bool IsCommandAck(const std::string& packetName, const std::string& text, CommandAck ack,
                  const std::string& keyword) {
    const std::string name = CommandAckName(ack);
    if (packetName != name) return false;
    const std::string after = ReplyTextAfterKeyword(text, name);
    // The keyword must end where the line's text ends, so "[OK]PINGX" does not acknowledge PING.
    if (!after.starts_with(keyword)) return false;
    const std::string rest = after.substr(keyword.size());
    return rest.empty() || rest[0] == '\r' || rest[0] == '\n' || rest[0] == ',' || rest[0] == '*';
}
