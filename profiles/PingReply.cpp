#include "profiles/PingReply.h"

#include "message/IdentityReplies.h"
#include "receiversetup/ZephReplyLine.h"

std::string PingReplyIdentity(const std::string& line, const std::string& keyword) {
    const std::string normalized = NormalizeReplyText(line);
    return normalized.starts_with(keyword) ? ReadPingPort(normalized.substr(keyword.size())) : std::string();
}

ReceiverPortKind ClassifyPortIdentity(const std::string& identity) {
    if (identity.size() == 1 && identity[0] >= '1' && identity[0] <= '6') return ReceiverPortKind::kSerial;
    if (identity == "BT" || identity == "BT1") return ReceiverPortKind::kBluetooth;
    if (identity == "USB1" || identity == "USB2") return ReceiverPortKind::kUsb;
    if (identity.size() == 4 && identity.starts_with("ETH") && identity[3] >= '1' && identity[3] <= '4') {
        return ReceiverPortKind::kNetwork;
    }
    return ReceiverPortKind::kUnknown;
}
