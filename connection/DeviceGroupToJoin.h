#pragma once
// The name of the group this process's user must join to open a device node for reading and
// writing (SerialGroupToJoin on the node's stat and the process's groups); nothing when there is
// no such group, the node cannot be read or the group has no name.

#include <optional>
#include <string>

std::optional<std::string> DeviceGroupToJoin(const std::string& path);
