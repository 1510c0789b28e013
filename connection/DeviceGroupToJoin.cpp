#include "connection/DeviceGroupToJoin.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "connection/SerialGroupToJoin.h"

namespace {

std::vector<gid_t> ProcessGroups() {
    std::vector<gid_t> groups;
    const int count = ::getgroups(0, nullptr);
    if (count > 0) {
        groups.resize(size_t(count));
        const int got = ::getgroups(count, groups.data());
        groups.resize(got > 0 ? size_t(got) : 0);
    }
    groups.push_back(::getegid());
    return groups;
}

std::optional<std::string> GroupName(gid_t gid) {
    std::vector<char> buffer(1024);
    for (;;) {
        group entry{};
        group* found = nullptr;
        const int error = ::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE && buffer.size() < 1024 * 1024) {
            buffer.resize(buffer.size() * 4);
            continue;
        }
        if (error != 0 || found == nullptr || found->gr_name == nullptr || *found->gr_name == '\0')
            return std::nullopt;
        return std::string(found->gr_name);
    }
}

}  // namespace

std::optional<std::string> DeviceGroupToJoin(const std::string& path) {
    struct stat node {};
    if (::stat(path.c_str(), &node) != 0) return std::nullopt;
    const std::optional<gid_t> gid = SerialGroupToJoin({node.st_gid, node.st_mode}, ProcessGroups());
    if (!gid) return std::nullopt;
    return GroupName(*gid);
}
