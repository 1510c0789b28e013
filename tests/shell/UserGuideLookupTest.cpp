#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "shell/CManualFinder.h"
#include "shell/UserGuideLookup.h"
#include "tests/support/TempDirectory.h"

namespace fs = std::filesystem;

namespace {

constexpr char kNumber[] = "KM7510-UG";

// Where a program, its PDF manual and its guide lie, from the top of the tree.
struct Layout {
    const char* name;
    const char* programFolder;
    const char* manualFolder;
    const char* guideFile;
};

// Installed as the Debian package lays it out, and as built.
constexpr Layout kInstalled = {"installed", "usr/bin", "usr/share/doc/tessaview",
                               "usr/share/doc/tessaview/README.html"};
constexpr Layout kBuildTree = {"build tree", "build/app", "build/app/doc", "build/guide/README.html"};

struct LookupCase {
    Layout layout;
    bool manualPresent;
    bool guidePresent;
    UserGuideDocument::Kind expected;
};

std::string CaseName(const LookupCase& c) {
    return std::string(c.layout.name) + (c.manualPresent ? " manual" : "") +
           (c.guidePresent ? " guide" : "") + (c.manualPresent || c.guidePresent ? "" : " nothing");
}

void PrintTo(const LookupCase& c, std::ostream* os) { *os << CaseName(c); }

class UserGuideLookupTest : public ::testing::TestWithParam<LookupCase> {};

void Touch(const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "content\n";
}

TEST_P(UserGuideLookupTest, FindsTheManualThenTheGuide) {
    const LookupCase& c = GetParam();
    TempDirectory tree;
    const fs::path programFolder = tree.Path() / c.layout.programFolder;
    fs::create_directories(programFolder);
    const fs::path manual = tree.Path() / c.layout.manualFolder / "Tessaview KM7510-UG rev A.pdf";
    const fs::path guide = tree.Path() / c.layout.guideFile;
    if (c.manualPresent) Touch(manual);
    if (c.guidePresent) Touch(guide);

    const UserGuideDocument found = UserGuideLookup::Find(
        CManualFinder::SearchFolders(programFolder), kNumber, UserGuideLookup::GuideFiles(programFolder));
    EXPECT_EQ(found.kind, c.expected);
    switch (c.expected) {
        case UserGuideDocument::Kind::kMakerManual:
            EXPECT_EQ(found.path.lexically_normal(), manual);
            break;
        case UserGuideDocument::Kind::kProgramGuide:
            EXPECT_EQ(found.path, guide);
            break;
        case UserGuideDocument::Kind::kNone:
            EXPECT_TRUE(found.path.empty());
            break;
    }
}

std::string TestName(const ::testing::TestParamInfo<LookupCase>& info) {
    std::string name = CaseName(info.param);
    for (char& c : name)
        if (c == ' ') c = '_';
    return name;
}

using Kind = UserGuideDocument::Kind;
INSTANTIATE_TEST_SUITE_P(Layouts, UserGuideLookupTest,
                         ::testing::Values(LookupCase{kInstalled, true, true, Kind::kMakerManual},
                                           LookupCase{kInstalled, false, true, Kind::kProgramGuide},
                                           LookupCase{kInstalled, false, false, Kind::kNone},
                                           LookupCase{kBuildTree, true, true, Kind::kMakerManual},
                                           LookupCase{kBuildTree, false, true, Kind::kProgramGuide},
                                           LookupCase{kBuildTree, false, false, Kind::kNone}),
                         TestName);

TEST(UserGuideLookupFolderTest, AFolderNamedLikeTheGuideIsNoGuide) {
    TempDirectory tree;
    const fs::path programFolder = tree.Path() / kInstalled.programFolder;
    fs::create_directories(programFolder);
    fs::create_directories(tree.Path() / kInstalled.guideFile);
    const UserGuideDocument found =
        UserGuideLookup::Find({programFolder / "doc"}, kNumber, UserGuideLookup::GuideFiles(programFolder));
    EXPECT_EQ(found.kind, UserGuideDocument::Kind::kNone);
}

}  // namespace
