#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "shell/CManualFinder.h"

namespace fs = std::filesystem;

namespace {

class CManualFinderTest : public ::testing::Test {
  protected:
    fs::path Folder(const char* name) {
        const fs::path folder = fs::path(dir.path().toStdString()) / name;
        fs::create_directories(folder);
        return folder;
    }
    static void Touch(const fs::path& path) { std::ofstream(path) << "%PDF-1.4\n"; }

    QTemporaryDir dir;
};

TEST_F(CManualFinderTest, FindsTheNumberAnywhereInANameCaseSensitively) {
    const fs::path docs = Folder("doc");
    Touch(docs / "km7510-ug-lowercase.pdf");
    Touch(docs / "Receiver KM7510-UG rev C.txt");
    const auto found = CManualFinder::Find({docs}, "KM7510-UG");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->filename(), "Receiver KM7510-UG rev C.txt");
    EXPECT_FALSE(CManualFinder::Find({docs}, "KM7510-TRM"));
}

TEST_F(CManualFinderTest, EarlierFoldersWinAndNamesAreTakenInOrder) {
    const fs::path first = Folder("share");
    const fs::path second = Folder("cwd");
    Touch(second / "A KM7510-UG.pdf");
    Touch(first / "Z KM7510-UG.pdf");
    Touch(first / "M KM7510-UG.pdf");
    const auto found = CManualFinder::Find({first, second}, "KM7510-UG");
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, first / "M KM7510-UG.pdf");
}

TEST_F(CManualFinderTest, MissingFoldersAreSkipped) {
    const fs::path present = Folder("present");
    Touch(present / "KM7510-TRM.pdf");
    const auto found = CManualFinder::Find({present / "absent", present}, "KM7510-TRM");
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, present / "KM7510-TRM.pdf");
}

TEST_F(CManualFinderTest, ADirectoryIsFoundButCannotBeOpened) {
    const fs::path docs = Folder("doc");
    fs::create_directory(docs / "KM7510-UG");
    const auto found = CManualFinder::Find({docs}, "KM7510-UG");
    ASSERT_TRUE(found);
    EXPECT_FALSE(CManualFinder::IsOpenable(*found));
    Touch(docs / "KM7510-UG.pdf");
    EXPECT_TRUE(CManualFinder::IsOpenable(docs / "KM7510-UG.pdf"));
}

TEST_F(CManualFinderTest, DocumentationFoldersComeBeforeTheCurrentFolder) {
    const auto folders = CManualFinder::SearchFolders("/opt/tessaview/bin");
    ASSERT_EQ(folders.size(), 3u);
    // The documentation folder itself, never a link to it elsewhere.
    EXPECT_EQ(folders[0].lexically_normal(), fs::path("/opt/tessaview/share/doc/tessaview"));
    EXPECT_EQ(folders[1], fs::path("/opt/tessaview/bin/doc"));
    EXPECT_EQ(folders[2], fs::current_path());
}

}  // namespace
