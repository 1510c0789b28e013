#include <gtest/gtest.h>

#include <chrono>

#include "caster/CasterSourcetable.h"
#include "caster/MountTraffic.h"
#include "ntrip/SourcetableParser.h"
#include "tests/ntrip/Rtcm3TestFrames.h"

namespace {

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    for (size_t start = 0;;) {
        const size_t end = line.find(';', start);
        fields.push_back(line.substr(start, end - start));
        if (end == std::string::npos) return fields;
        start = end + 1;
    }
}

TEST(MountTrafficTest, MeasuresEachMessagesPeriodAndTheBitRate) {
    MountTraffic traffic;
    const std::string msm = Rtcm3MessageFrame(1077, 94);  // 100 bytes a frame
    const std::string station = Rtcm3MessageFrame(1006, 15);
    int64_t bytes = 0;
    for (int64_t ms = 0; ms <= 20000; ms += 100) {
        std::string epoch = msm;
        if (ms % 10000 == 0) epoch += station;
        traffic.Feed(epoch, ms);
        bytes += int64_t(epoch.size());
    }
    traffic.Feed(Rtcm3MessageFrame(1033, 30), 20000);
    EXPECT_EQ(traffic.FormatDetails(), "1006(10),1033,1077(0.1)");
    EXPECT_EQ(traffic.Bytes(), uint64_t(bytes) + Rtcm3MessageFrame(1033, 30).size());
    EXPECT_NEAR(traffic.BitsPerSecond(20000), double(traffic.Bytes()) * 8 / 20, 1);
    EXPECT_EQ(traffic.BitsPerSecond(500), 0);
}

TEST(MountTrafficTest, NamesTheSystemsWhoseObservationsTheFeedCarried) {
    const struct {
        std::vector<int> messages;
        const char* systems;
    } kCases[] = {
        {{}, ""},
        {{1006, 1033, 1019, 1020, 1230}, ""},  // station messages and ephemerides observe nothing
        {{1077}, "GPS"},
        {{1004, 1074, 1012}, "GPS+GLO"},
        {{1127, 1077}, "GPS+BDS"},
        {{1071, 1087, 1094, 1124, 1114, 1104}, "GPS+GLO+GAL+BDS+QZS+SBAS"},
        {{1117, 1097}, "GAL+QZS"},
        {{1070, 1078, 1088, 1098, 1108, 1118, 1128, 1137}, ""},  // beside the multiple signal messages
    };
    for (const auto& c : kCases) {
        MountTraffic traffic;
        for (const int number : c.messages) traffic.Feed(Rtcm3MessageFrame(number, 20), 0);
        EXPECT_EQ(traffic.NavSystems(), c.systems) << c.messages.size() << " messages";
    }
}

TEST(CasterSourcetableTest, EveryRecordHasEveryFieldAndOurParserReadsTheStreams) {
    CasterSettings settings;
    settings.usersFile = "/etc/tessaviewd/users";
    settings.country = "DEU";
    CasterMountInfo info;
    info.name = "BASE1";
    info.identifier = "Roof; east";
    info.country = "DEU";
    info.position = GeodeticPosition{48.1234, -11.5678, 500};
    const std::string table =
        CasterSourcetable::Build(settings, "127.0.0.1", 2101, {{info, "1006(10),1077(1)", 4800, "GPS+GLO+GAL+BDS+QZS"}});

    std::vector<std::string> lines;
    for (size_t start = 0; start < table.size();) {
        const size_t end = table.find("\r\n", start);
        ASSERT_NE(end, std::string::npos);
        lines.push_back(table.substr(start, end - start));
        start = end + 2;
    }
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(Fields(lines[0]), (std::vector<std::string>{"CAS", "127.0.0.1", "2101", "Tessaview", "Tessaview", "0",
                                                         "DEU", "0.00", "0.00", "0.0.0.0", "0", ""}));
    EXPECT_EQ(Fields(lines[1]),
              (std::vector<std::string>{"NET", "Tessaview", "Tessaview", "B", "N", "none", "none", "none", ""}));
    EXPECT_EQ(Fields(lines[2]).size(), 19u);
    EXPECT_EQ(lines[3], "ENDSOURCETABLE");

    const std::vector<NtripMountpoint> mounts = SourcetableParser::Parse(table);
    ASSERT_EQ(mounts.size(), 1u);
    const NtripMountpoint& mount = mounts[0];
    EXPECT_EQ(mount.mountpoint, "BASE1");
    EXPECT_EQ(mount.identifier, "Roof  east");
    EXPECT_EQ(mount.format, "RTCM 3.3");
    EXPECT_EQ(mount.formatDetails, "1006(10),1077(1)");
    EXPECT_EQ(mount.carrier, 2);
    EXPECT_EQ(mount.navSystem, "GPS+GLO+GAL+BDS+QZS");
    EXPECT_EQ(mount.network, "Tessaview");
    EXPECT_EQ(mount.country, "DEU");
    ASSERT_TRUE(mount.position);
    EXPECT_NEAR(mount.position->latitudeDeg, 48.12, 1e-9);
    EXPECT_NEAR(mount.position->longitudeDeg, -11.57, 1e-9);
    EXPECT_FALSE(mount.needsGga);
    EXPECT_FALSE(mount.networkSolution);
    EXPECT_EQ(mount.generator, "Tessaview");
    EXPECT_EQ(mount.compression, "none");
    EXPECT_EQ(mount.authentication, "B");
    EXPECT_FALSE(mount.fee);
    EXPECT_EQ(mount.bitrate, 4800);
}

TEST(CasterSourcetableTest, WithoutUsersTheStreamsNeedNoAuthentication) {
    CasterMountInfo info;
    info.name = "BASE1";
    const auto mounts = SourcetableParser::Parse(CasterSourcetable::Build(CasterSettings{}, "127.0.0.1", 2101, {{info, "", 0, ""}}));
    ASSERT_EQ(mounts.size(), 1u);
    EXPECT_EQ(mounts[0].authentication, "N");
}

}  // namespace
