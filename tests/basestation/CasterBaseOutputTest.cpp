// The base's mountpoint on our caster across stops and starts: a stopped output leaves no
// mountpoint behind, and a start refused for its port leaves the running caster serving.

#include <gtest/gtest.h>

#include "basestation/CasterBaseOutput.h"
#include "caster/CasterServer.h"
#include "tests/support/BusyTcpPort.h"
#include "tests/support/FakeClock.h"

namespace {

CasterSettings OnPort(int port) {
    CasterSettings settings;
    settings.port = port;
    return settings;
}

CasterMountInfo Mount(const std::string& name) {
    CasterMountInfo info;
    info.name = name;
    return info;
}

std::vector<std::string> MountNames(const CasterServer& caster) {
    std::vector<std::string> names;
    for (const CasterMountStatus& mount : caster.Status().mounts) names.push_back(mount.name);
    return names;
}

TEST(CasterBaseOutputTest, AStoppedOutputLeavesNoMountpointForTheNextStart) {
    FakeClock clock;
    CasterServer caster(clock);
    CasterBaseOutput output(caster);
    ASSERT_TRUE(output.Start(OnPort(0), Mount("BASE"))) << output.Status().lastError;
    EXPECT_EQ(MountNames(caster), std::vector<std::string>{"BASE"});
    output.Stop();
    EXPECT_FALSE(caster.IsRunning());
    EXPECT_TRUE(MountNames(caster).empty());
    ASSERT_TRUE(output.Start(OnPort(0), Mount("ROOF"))) << output.Status().lastError;
    EXPECT_EQ(MountNames(caster), std::vector<std::string>{"ROOF"});
    EXPECT_EQ(caster.Sourcetable().find("STR;BASE;"), std::string::npos) << caster.Sourcetable();
    // A start with another mountpoint while running serves that one alone.
    ASSERT_TRUE(output.Start(OnPort(0), Mount("MAST"))) << output.Status().lastError;
    EXPECT_EQ(MountNames(caster), std::vector<std::string>{"MAST"});
}

TEST(CasterBaseOutputTest, AStartRefusedForItsPortLeavesTheRunningCasterServing) {
    FakeClock clock;
    CasterServer caster(clock);
    CasterBaseOutput output(caster);
    BusyTcpPort busy;
    ASSERT_GT(busy.Port(), 0);
    ASSERT_TRUE(output.Start(OnPort(0), Mount("BASE"))) << output.Status().lastError;
    const int port = caster.Port();
    EXPECT_FALSE(output.Start(OnPort(busy.Port()), Mount("ROOF")));
    const BaseOutputStatus status = output.Status();
    EXPECT_EQ(status.lastError, "Port " + std::to_string(busy.Port()) +
                                    " on 127.0.0.1 is in use by another program: choose another port.");
    EXPECT_TRUE(status.active);
    EXPECT_EQ(caster.Port(), port);
    EXPECT_EQ(status.detail, "127.0.0.1:" + std::to_string(port) + "/BASE");
    EXPECT_EQ(MountNames(caster), std::vector<std::string>{"BASE"});
}

}  // namespace
