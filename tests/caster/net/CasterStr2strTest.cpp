#include <gtest/gtest.h>

#include <fstream>

#include "tests/caster/net/CasterTestPeers.h"
#include "tests/support/RunningChildProcess.h"
#include "tests/support/TempDirectory.h"

// RTKLIB's str2str as an NTRIP 1 client of our caster, writing what it gets to a file.
namespace {

using CasterStr2strTest = CasterFixture;

TEST_F(CasterStr2strTest, Str2strAsAClientGetsEveryFrameByteForByte) {
    Start(WithUser());
    TempDirectory folder;
    const std::string output = folder.PathOf("out.rtcm3");
    RunningChildProcess str2str({"str2str", "-in",
                                 "ntrip://rover:s3cret@127.0.0.1:" + std::to_string(caster.Port()) + "/" + kMount,
                                 "-out", "file://" + output},
                                folder.PathOf("str2str.log"));
    if (!str2str.Started()) GTEST_SKIP() << "str2str is not installed (Debian package rtklib)";
    ASSERT_TRUE(WaitForStreamingClients(1));
    const std::string frames = BaseFrames(300);
    for (size_t at = 0; at < frames.size(); at += 1000) caster.Push(kMount, std::string_view(frames).substr(at, 1000));
    ASSERT_TRUE(WaitUntil([&] { return FileText(output).size() >= frames.size(); })) << FileText(output).size();
    EXPECT_TRUE(FileText(output) == frames);
    EXPECT_EQ(caster.Status().clientsUnauthorized, 0u);
}

TEST_F(CasterStr2strTest, Str2strWithAWrongPasswordIsAnswered401) {
    Start(WithUser());
    TempDirectory folder;
    RunningChildProcess str2str({"str2str", "-in",
                                 "ntrip://rover:guess@127.0.0.1:" + std::to_string(caster.Port()) + "/" + kMount,
                                 "-out", "file://" + folder.PathOf("out.rtcm3")},
                                folder.PathOf("str2str.log"));
    if (!str2str.Started()) GTEST_SKIP() << "str2str is not installed (Debian package rtklib)";
    ASSERT_TRUE(WaitUntil([&] { return caster.Status().clientsUnauthorized >= 1; }));
    EXPECT_EQ(StreamingClients(), 0);
}

}  // namespace
