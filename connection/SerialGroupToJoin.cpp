#include "connection/SerialGroupToJoin.h"

#include <sys/stat.h>

#include <algorithm>

std::optional<gid_t> SerialGroupToJoin(const DeviceNodeAccess& node, const std::vector<gid_t>& userGroups) {
    constexpr mode_t kGroupReadWrite = S_IRGRP | S_IWGRP;
    if ((node.mode & kGroupReadWrite) != kGroupReadWrite) return std::nullopt;
    if (node.gid == 0) return std::nullopt;
    if (std::find(userGroups.begin(), userGroups.end(), node.gid) != userGroups.end()) return std::nullopt;
    return node.gid;
}
