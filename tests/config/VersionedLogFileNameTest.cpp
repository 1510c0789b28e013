#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logging/DatedLogFolder.h"
#include "logging/VersionedLogFileName.h"
#include "tests/config/FakeLogFileSystem.h"

namespace {

struct NamingCase {
    std::string name;
    std::vector<std::string> existing;  // in /logs
    std::string expected;               // empty: no name is free
};

class VersionedNames : public ::testing::TestWithParam<NamingCase> {};

TEST_P(VersionedNames, TakesTheFirstFreeName) {
    const NamingCase& c = GetParam();
    FakeLogFileSystem files;
    for (const std::string& name : c.existing) files.paths.insert("/logs/" + name);
    VersionedLogFileName names;
    const VersionedLogFileName::Result result = names.Make("/logs", c.name, files);
    EXPECT_EQ(result.path.string(), c.expected.empty() ? "" : "/logs/" + c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, VersionedNames,
                         ::testing::Values(NamingCase{"X.DAT", {}, "X.DAT"},
                                           NamingCase{"X.DAT", {"X.DAT"}, "X(1).DAT"},
                                           NamingCase{"X.DAT", {"X.DAT", "X(1).DAT"}, "X(2).DAT"},
                                           // A name without '.' or with '.' only first has no extension.
                                           NamingCase{"name", {"name"}, "name(1)"},
                                           NamingCase{".DAT", {".DAT"}, ".DAT(1)"},
                                           // Only the last '.' starts the extension.
                                           NamingCase{"a.b.DAT", {"a.b.DAT"}, "a.b(1).DAT"},
                                           // Another name's versions are no obstacle.
                                           NamingCase{"X.DAT", {"Y.DAT", "X(1).DAT"}, "X.DAT"}));

TEST(VersionedLogFileName, NumbersGoOnThroughARunAndStartAgainWithTheNext) {
    FakeLogFileSystem files;
    files.paths = {"/logs/a/X.DAT", "/logs/a/X(1).DAT", "/logs/b/X.DAT"};
    VersionedLogFileName names;
    EXPECT_EQ(names.Make("/logs/a", "X.DAT", files).path, "/logs/a/X(2).DAT");
    // A fresh folder takes the plain name; a taken one the next unused number, never 1 or 2 again.
    EXPECT_EQ(names.Make("/logs/c", "X.DAT", files).path, "/logs/c/X.DAT");
    EXPECT_EQ(names.Make("/logs/b", "X.DAT", files).path, "/logs/b/X(3).DAT");
    names.StartRun();
    EXPECT_EQ(names.Make("/logs/b", "X.DAT", files).path, "/logs/b/X(1).DAT");
}

TEST(VersionedLogFileName, GivesUpAtTheVersionLimit) {
    FakeLogFileSystem files;
    files.paths.insert("/logs/X.DAT");
    for (int n = 1; n < VersionedLogFileName::kVersionLimit; ++n) {
        files.paths.insert("/logs/X(" + std::to_string(n) + ").DAT");
    }
    VersionedLogFileName names;
    const VersionedLogFileName::Result result = names.Make("/logs", "X.DAT", files);
    EXPECT_TRUE(result.path.empty());
    EXPECT_EQ(result.logLine, "Unable to create file X(99).DAT (max version is 100)");

    files.paths.erase("/logs/X(99).DAT");
    VersionedLogFileName fresh;
    EXPECT_EQ(fresh.Make("/logs", "X.DAT", files).path, "/logs/X(99).DAT");
}

TEST(VersionedLogFileName, CommaIsCheckedAsTypedAndNamedAsStarInTheLog) {
    FakeLogFileSystem files;
    files.paths.insert("/logs/a,b.DAT");
    VersionedLogFileName names;
    const VersionedLogFileName::Result result = names.Make("/logs", "a,b.DAT", files);
    EXPECT_EQ(result.path, "/logs/a,b(1).DAT");
    EXPECT_EQ(result.logLine, "Target logging file is a*b(1).DAT");
}

TEST(DatedLogFolder, NamesByLocalAndGpsDate) {
    EXPECT_EQ(DatedLogFolder::ForLocalDate({2026, 3, 7, 23, 59, 59}), "260307");
    EXPECT_EQ(DatedLogFolder::ForLocalDate({2009, 12, 31, 0, 0, 0}), "091231");
    // GPS week 0 begins on 1980-01-06; week 2400 on 2026-01-04 (a Sunday).
    EXPECT_EQ(DatedLogFolder::ForGpsTime(0), "800106");  // two digits before 2000 too
    EXPECT_EQ(DatedLogFolder::ForGpsTime(2400 * kGpsMsPerWeek), "260104");
    EXPECT_EQ(DatedLogFolder::ForGpsTime(2400 * kGpsMsPerWeek + 7 * kGpsMsPerDay - 1), "260110");
    EXPECT_EQ(DatedLogFolder::ForGpsTime(2401 * kGpsMsPerWeek), "260111");
}

}  // namespace
