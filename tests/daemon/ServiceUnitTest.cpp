// The template unit as cmake --install puts it: systemd-analyze verify finds nothing to say about
// an instance of it, and it holds what the service relies on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDirectory.h"

namespace {

constexpr char kSystemdAnalyze[] = "/usr/bin/systemd-analyze";

std::string Unit() { return ReadFileBytes(TESSAVIEWD_UNIT); }

TEST(ServiceUnitTest, SystemdAnalyzeVerifiesAnInstanceWithoutAWord) {
    if (access(kSystemdAnalyze, X_OK) != 0)
        GTEST_SKIP() << "systemd-analyze is not installed (apt-get install systemd)";
    TempDirectory scratch;
    // The installed program's path does not exist in the build; the built one stands in for it.
    std::string unit = Unit();
    const size_t start = unit.find("ExecStart=") + 10;
    unit.replace(start, unit.find(' ', start) - start, TESSAVIEWD_BINARY);
    const std::string instance = scratch.Write("tessaviewd@roof.service", unit);
    const ChildProcessResult run = RunChildProcess({kSystemdAnalyze, "verify", "--man=no", instance},
                                                   scratch.PathOf("out.txt"), scratch.PathOf("err.txt"));
    ASSERT_TRUE(run.started) << run.error;
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(ReadFileBytes(scratch.PathOf("err.txt")) + ReadFileBytes(scratch.PathOf("out.txt")), "");
}

TEST(ServiceUnitTest, NotifiesRestartsOnFailureAndRunsUnprivilegedAndHardened) {
    const std::string unit = Unit();
    for (const char* line :
         {"Type=notify\n", "Restart=on-failure\n", "WatchdogSec=", "User=tessaviewd\n", "Group=dialout\n",
          "ProtectSystem=strict\n", "ReadWritePaths=", "NoNewPrivileges=yes\n", "PrivateTmp=yes\n",
          "StateDirectory=tessaviewd/%i\n",
          "--log-required --config /etc/tessaviewd/%i.conf\n"})
        EXPECT_NE(unit.find(line), std::string::npos) << line;
}

}  // namespace
