#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "connection/DeviceGroupToJoin.h"
#include "connection/SerialGroupToJoin.h"
#include "tests/support/TempFile.h"

namespace {

constexpr gid_t kDialout = 20;
constexpr gid_t kUucp = 10;
constexpr gid_t kUsers = 100;

struct GroupCase {
    const char* name;
    DeviceNodeAccess node;
    std::vector<gid_t> userGroups;
    std::optional<gid_t> toJoin;
};

class SerialGroupToJoinTable : public ::testing::TestWithParam<GroupCase> {};

TEST_P(SerialGroupToJoinTable, NamesTheNodesGroupOnlyWhenJoiningItGivesTheRight) {
    EXPECT_EQ(SerialGroupToJoin(GetParam().node, GetParam().userGroups), GetParam().toJoin);
}

INSTANTIATE_TEST_SUITE_P(
    Config, SerialGroupToJoinTable,
    ::testing::Values(GroupCase{"DialoutNotJoined", {kDialout, S_IFCHR | 0660}, {kUsers}, kDialout},
                      GroupCase{"UucpNotJoined", {kUucp, S_IFCHR | 0660}, {kUsers, kDialout}, kUucp},
                      GroupCase{
                          "AlreadyInTheGroup", {kDialout, S_IFCHR | 0660}, {kUsers, kDialout}, std::nullopt},
                      GroupCase{"NoGroupsKnown", {kDialout, S_IFCHR | 0660}, {}, kDialout},
                      GroupCase{"GroupMayOnlyRead", {kDialout, S_IFCHR | 0640}, {kUsers}, std::nullopt},
                      GroupCase{"GroupMayOnlyWrite", {kDialout, S_IFCHR | 0620}, {kUsers}, std::nullopt},
                      GroupCase{"OwnerOnly", {kDialout, S_IFCHR | 0600}, {kUsers}, std::nullopt},
                      GroupCase{"SuperusersGroup", {0, S_IFCHR | 0660}, {kUsers}, std::nullopt},
                      GroupCase{"GroupAndOthersMayUseIt", {kDialout, S_IFCHR | 0666}, {kUsers}, kDialout}),
    [](const ::testing::TestParamInfo<GroupCase>& info) { return std::string(info.param.name); });

TEST(DeviceGroupToJoin, ANodeInTheUsersOwnGroupOrMissingNamesNoGroup) {
    TempFile node("");
    ASSERT_EQ(::chmod(node.Path().c_str(), 0660), 0);
    EXPECT_EQ(DeviceGroupToJoin(node.Path().string()), std::nullopt);
    EXPECT_EQ(DeviceGroupToJoin(node.Path().string() + ".missing"), std::nullopt);
}

TEST(DeviceGroupToJoin, ANodeOfAGroupTheUserIsNotInNamesThatGroup) {
    // Only the superuser may give a file to a group it is not in.
    if (::geteuid() != 0) GTEST_SKIP() << "needs the superuser to hand the node to another group";
    const group* other = ::getgrnam("dialout");
    if (other == nullptr) GTEST_SKIP() << "no dialout group here";
    const std::vector<gid_t> own = [] {
        std::vector<gid_t> groups(size_t(::getgroups(0, nullptr)));
        groups.resize(size_t(::getgroups(int(groups.size()), groups.data())));
        return groups;
    }();
    if (::getegid() == other->gr_gid || std::find(own.begin(), own.end(), other->gr_gid) != own.end())
        GTEST_SKIP() << "already in the dialout group";
    TempFile node("");
    ASSERT_EQ(::chown(node.Path().c_str(), ::geteuid(), other->gr_gid), 0);
    ASSERT_EQ(::chmod(node.Path().c_str(), 0660), 0);
    EXPECT_EQ(DeviceGroupToJoin(node.Path().string()), std::optional<std::string>("dialout"));
    ASSERT_EQ(::chmod(node.Path().c_str(), 0600), 0);
    EXPECT_EQ(DeviceGroupToJoin(node.Path().string()), std::nullopt);
}

}  // namespace
