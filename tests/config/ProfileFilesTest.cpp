// Profile names, the profile file's reading and writing, the lines a save keeps and the PC-port test.

#include <gtest/gtest.h>

#include <filesystem>

#include "profiles/ProfileFileReader.h"
#include "profiles/ProfileFileWriter.h"
#include "profiles/ProfileLines.h"
#include "profiles/ProfileNames.h"
#include "profiles/ProfileOperation.h"
#include "profiles/ProfilePcPort.h"
#include "tests/support/TempDirectory.h"

namespace {

TEST(ProfileNamesTest, ListingFileNamesAndValidity) {
    EXPECT_EQ(ParseProfileList("[PROFILE]\"BASE\",\"ROVER 2\",\"\"\r\n"),
              (std::vector<std::string>{"BASE", "ROVER 2", ""}));
    EXPECT_EQ(ParseProfileList("[PROFILE]\"OPEN\r\n"), std::vector<std::string>{});

    struct Case {
        const char* path;
        const char* name;
    } files[] = {
        {"/home/u/base.kpf", "BASE"}, {"C:\\p\\rover.x.kpf", "ROVER.X"}, {"noext", ""}, {"/a.b/noext", ""},
        {"plain.kpf", "PLAIN"},
    };
    for (const Case& c : files) EXPECT_EQ(ProfileNameFromFile(c.path), c.name) << c.path;

    for (const char* good : {"BASE", "ROVER 2", "a-b_c"}) EXPECT_TRUE(IsValidProfileName(good)) << good;
    for (const char* bad : {"", "A\"B", "A\rB", "A\nB", "A\tB", "\x7F"})
        EXPECT_FALSE(IsValidProfileName(bad));
    EXPECT_EQ(ProfileInUseFromReply("[USEPROFILE]\"MY BASE\",1\r\n"), "MY BASE");
}

TEST(ProfileOperationTest, NamesAndTimeouts) {
    EXPECT_STREQ(GetOperationName(PROFILE_GET_IN_USE), "Get User Profile");
    EXPECT_STREQ(GetOperationName(7), "Unknown");
    EXPECT_STREQ(GetOperationName(-1), "Unknown");
    EXPECT_EQ(OperationTimeoutMs(PROFILE_SAVE), 15000);
    EXPECT_EQ(OperationTimeoutMs(PROFILE_LOAD), 15000);
    EXPECT_EQ(OperationTimeoutMs(PROFILE_USE), 5000);
    EXPECT_EQ(OperationTimeoutMs(PROFILE_GET_IN_USE), 5000);
    EXPECT_EQ(OperationTimeoutMs(PROFILE_NONE), 0);
}

TEST(ProfileFileReaderTest, LineEndVariantsAndBlanksReadAlike) {
    const std::vector<std::string> expected = {"[OUTPUT]PVT1B,ONTIME,1", "[USEPROFILE]\"MYBASE\"",
                                               "[PORT]2,9600"};
    const char* variants[] = {
        "[OUTPUT]PVT1B,ONTIME,1\r\n[USEPROFILE]\"MYBASE\"\r\n[PORT]2,9600\r\n",
        "[OUTPUT]PVT1B,ONTIME,1\n[USEPROFILE]\"MYBASE\"\n[PORT]2,9600\n",
        "[OUTPUT]PVT1B,ONTIME,1\r\r\n[USEPROFILE]\"MYBASE\"\r\r\n[PORT]2,9600\r\r\n",
        "\r\n\r\n[OUTPUT] PVT1B, ONTIME, 1\n\n[USEPROFILE]\"MY BASE\"\r\n   [PORT]2,9600",
        "[OUTPUT]PVT1B,ONTIME,1[USEPROFILE]\"MYBASE\"[PORT]2,9600\xFF[RESET]\r\n",
    };
    for (const char* bytes : variants) EXPECT_EQ(SplitProfileCommands(bytes), expected) << bytes;

    TempDirectory dir;
    const auto read = ReadProfileFile(dir.Write("p.kpf", variants[2]));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, expected);
    EXPECT_FALSE(ReadProfileFile(dir.PathOf("missing.kpf")).has_value());
}

TEST(ProfileLinesTest, OnlyProfileCommandLinesAreKept) {
    struct Case {
        const char* name;
        const char* text;
        bool kept;
    } cases[] = {
        {"[OUTPUT]", "[OUTPUT]PVT1B,ONTIME,1*1A2B\r\n", true},
        {"[PORT]", "[PORT]1,115200,N\r\n", true},
        {"[PRDGPSMODE]", "[PRDGPSMODE]WAASEGNOS,ON\r\n", true},
        {"[PVT1B]", "[PVT1B]\x09\x00...", false},
        {"[EPHEM1b]", "[EPHEM1b]...", false},
        {"$GPGGA", "$GPGGA,1,2*33\r\n", false},
        {"[OK]", "[OK] PROFILE\r\n", false},
        {"[??]", "[??] PROFILE\r\n", false},
        {"[PING]", "[PING]1\r\n", false},
        {"[PIOPING]", "[PIOPING]1\r\n", false},
        {"[PROFILE_BEGIN]", "[PROFILE_BEGIN]\r\n", false},
        {"[PROFILE_END]", "[PROFILE_END]\r\n", false},
        {"[OUTPUT]", "junk\r\n", false},
        {"[]", "[]\r\n", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsProfileCommandLine(c.name, c.text), c.kept) << c.name;

    EXPECT_EQ(ProfileLineToWrite("[OUTPUT]PVT1B,ONCE*1A2B\r\n", true), "[OUTPUT]PVT1B,ONCE\r\n");
    EXPECT_EQ(ProfileLineToWrite("[OUTPUT]PVT1B,ONCE*1A2B\r\n", false), "[OUTPUT]PVT1B,ONCE*1A2B\r\n");
    EXPECT_EQ(ProfileLineToWrite("[A]x*y*12\r\n", true), "[A]x*y\r\n");
    EXPECT_EQ(ProfileLineToWrite("[A]x\r\n", true), "[A]x\r\n");
}

TEST(ProfilePcPortTest, WholeIdentitiesAreCompared) {
    struct Case {
        const char* command;
        const char* identity;
        bool pcPort;
    } cases[] = {
        {"[PORT]1,115200,N", "1", true},      {"[PORT] 1 ,115200", "1", true},
        {"[PORT]10,115200", "1", false},      {"[PORT]1,115200", "10", false},
        {"[PORT]USB2,115200", "USB1", false}, {"[PORT]usb1,115200", "USB1", true},
        {"[PORT]1,115200", "", false},        {"[OUTPUT]1,115200", "1", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsPcPortCommand(c.command, c.identity), c.pcPort) << c.command;

    EXPECT_EQ(PcPortRate("[PORT]1,115200,N,8"), std::optional<std::string>("115200"));
    EXPECT_EQ(PcPortRate("[PORT]1, 1200"), std::optional<std::string>("1200"));
    EXPECT_FALSE(PcPortRate("[PORT]1,14400").has_value());
    EXPECT_FALSE(PcPortRate("[PORT]1,1152000").has_value());
    EXPECT_FALSE(PcPortRate("[PORT]1").has_value());
}

TEST(ProfileFileWriterTest, ReplacesTheFileOnlyOnCommit) {
    TempDirectory dir;
    const std::string path = dir.Write("user.kpf", "OLD\r\n");

    {
        ProfileFileWriter writer;
        ASSERT_TRUE(writer.Open(path));
        EXPECT_TRUE(writer.WriteLine("[OUTPUT]A\r\n"));
        EXPECT_EQ(ReadFileBytes(path), "OLD\r\n");
    }  // never committed
    EXPECT_EQ(ReadFileBytes(path), "OLD\r\n");

    ProfileFileWriter writer;
    ASSERT_TRUE(writer.Open(path));
    writer.Discard();
    EXPECT_FALSE(writer.WriteLine("[X]\r\n"));
    EXPECT_EQ(ReadFileBytes(path), "OLD\r\n");

    ASSERT_TRUE(writer.Open(path));
    EXPECT_TRUE(writer.WriteLine("[OUTPUT]A\r\n"));
    EXPECT_TRUE(writer.WriteLine("[PORT]1,9600\r\n"));
    EXPECT_TRUE(writer.Commit());
    // Written as the receiver tools' text-mode stream: each LF as CR LF.
    EXPECT_EQ(ReadFileBytes(path), "[OUTPUT]A\r\r\n[PORT]1,9600\r\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);

    EXPECT_FALSE(writer.Open(dir.PathOf("no/such/dir.kpf")));
}

}  // namespace
