#pragma once
// Which group a user must join before a device node opens for reading and writing. Pure, so the
// rule is tested with a table; DeviceGroupToJoin gathers the facts from the system.

#include <sys/types.h>

#include <optional>
#include <vector>

struct DeviceNodeAccess {
    gid_t gid = 0;
    mode_t mode = 0;
};

// The node's group when that group may read and write the node, it is not the superuser's group
// (joining that one is never the advice) and none of userGroups is it; nothing otherwise.
std::optional<gid_t> SerialGroupToJoin(const DeviceNodeAccess& node, const std::vector<gid_t>& userGroups);
