// Where the page's base position is kept, and the files the logs' routes take for RINEX.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "tests/support/ScopedVariable.h"
#include "tests/support/TempDirectory.h"
#include "webapi/WebBasePositionStore.h"
#include "webapi/WebLogFiles.h"

namespace {

TEST(WebBasePositionStoreTest, TheFolderIsSystemdsStateDirectoryElseTheUsersStateFolder) {
    // A nullopt value leaves that variable unset for the case; folder is the path expected from
    // DefaultFolder.
    struct Case {
        std::optional<std::string> state, xdg, home;
        std::string folder;
    };
    // STATE_DIRECTORY wins whenever it is non-empty, and of a colon-separated list only the first
    // entry is used. An empty one falls through to XDG_STATE_HOME plus the program's folder name,
    // a relative XDG_STATE_HOME falls through to HOME/.local/state, and nothing set gives an empty
    // path.
    for (const Case& row : {Case{"/var/lib/tessaviewd/roof", "/x", "/home/u", "/var/lib/tessaviewd/roof"},
                            Case{"/var/lib/a:/var/lib/b", std::nullopt, "/home/u", "/var/lib/a"},
                            Case{"", "/home/u/.state", "/home/u", "/home/u/.state/tessaview"},
                            Case{std::nullopt, "relative", "/home/u", "/home/u/.local/state/tessaview"},
                            Case{std::nullopt, std::nullopt, std::nullopt, ""}}) {
        const ScopedVariable state("STATE_DIRECTORY", row.state);
        const ScopedVariable xdg("XDG_STATE_HOME", row.xdg);
        const ScopedVariable home("HOME", row.home);
        EXPECT_EQ(WebBasePositionStore::DefaultFolder().string(), row.folder) << row.folder;
    }
}

TEST(WebBasePositionStoreTest, APositionReadsBackAsItWasKeptAndNothingKeptIsNoPosition) {
    const TempDirectory scratch;
    // Both folders below scratch are missing, so Load before any Save finds nothing, and Save must
    // create them.
    const WebBasePositionStore store(scratch.Path() / "made" / "here");
    std::string error;
    EXPECT_FALSE(store.Load(&error));
    EXPECT_EQ(error, "") << "nothing kept is no fault";
    const BasePosition position =
        BasePosition::FromGeodetic({-33.8567844, 151.2152967, 39.1234}, 1.2345).value();
    // Both origins round-trip, with the mark to within a micrometre and the antenna height
    // exactly.
    for (const BasePositionOrigin origin : {BasePositionOrigin::kSurveyIn, BasePositionOrigin::kTyped}) {
        ASSERT_TRUE(store.Save({position, origin}, &error)) << error;
        const std::optional<StoredBasePosition> kept = store.Load(&error);
        ASSERT_TRUE(kept) << error;
        EXPECT_EQ(kept->origin, origin);
        EXPECT_LT(Wgs84::DistanceM(kept->position.mark, position.mark), 1e-6);
        EXPECT_EQ(kept->position.antennaHeightM, 1.2345);
    }
    // Written whole: no work file is left beside it.
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(scratch.Path() / "made" / "here"))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, std::set<std::string>{"base-position"});
}

TEST(WebLogFilesTest, RinexNamesAreToldFromLogs) {
    // Accepted: RINEX 3 long names, plain or compact and optionally gzipped, and RINEX 2 short
    // names with a two-digit year and a type letter in either case, optionally .Z or .gz.
    for (const char* name :
         {"ROOF00GBR_R_20261230000_01D_30S_MO.crx.gz", "ROOF00GBR_R_20261230000_01D_MN.rnx",
          "LOG_00XXX_R_20050920000_10M_01S_MO.rnx.gz", "roof3650.26o", "ROOF3650.26N", "roof3650.26d.Z",
          "roof3650.26g.gz"})
        EXPECT_TRUE(WebLogFiles::IsRinexName(name)) << name;
    // Refused: receiver logs and their copies, RTCM files, an unknown type letter, a bare "rnx"
    // and a gzipped log.
    for (const char* name : {"LOG.DAT", "LOG(2).DAT", "LOG.rtcm3", "notes.txt", "a.26x", "rnx", "LOG.DAT.gz"})
        EXPECT_FALSE(WebLogFiles::IsRinexName(name)) << name;
}

}  // namespace
