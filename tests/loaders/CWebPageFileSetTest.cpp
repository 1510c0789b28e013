/*
 * Checks CWebPageFileSet, which collects files under a QZT or OEM folder and hands them out one at
 * a time for upload. The tests cover the form NormalisePath gives, the cases where Open refuses a
 * folder, NextFile's result codes and error texts, and reading the current file in chunks. Each
 * test builds its tree in a TempDirectory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "loaders/CWebPageFileSet.h"
#include "message/Crc.h"
#include "tests/support/TempDirectory.h"

namespace fs = std::filesystem;

// Spaces are trimmed, text is upper-cased, backslashes become slashes and doubled slashes
// collapse, except that a leading "//" becomes two backslashes.
TEST(CWebPageFileSet, NormalisesPaths) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"C:\\pages\\qzt\\", "C:/PAGES/QZT/"},
                 {"  /home//me/oem/ ", "/HOME/ME/OEM/"},
                 {"//server/share/qzt", "\\\\SERVER/SHARE/QZT"}};
    for (const auto& c : cases) EXPECT_EQ(CWebPageFileSet::NormalisePath(c.in), c.out) << c.in;
}

TEST(CWebPageFileSet, FolderOutsideBothTreesIsRefused) {
    TempDirectory dir;
    dir.Write("pages/index.htm", "x");
    CWebPageFileSet set;
    // A folder with no qzt or oem part is refused, and NextFile on the empty list then gives
    // kEmptyList.
    EXPECT_FALSE(set.Open(dir.PathOf("pages")));
    EXPECT_EQ(set.GetErrorText(), "Please specify either an QZT or an OEM directory!");
    EXPECT_EQ(set.NextFile(), CWebPageFileSet::kEmptyList);
    EXPECT_EQ(set.GetErrorText(), "No file found in the list.");
}

TEST(CWebPageFileSet, MixedCaseTreeGivesUpperCaseTargetsAndReadsTheRealFiles) {
    TempDirectory dir;
    dir.Write("web/qzt/Index.htm", std::string(3000, 'a'));
    dir.Write("web/qzt/img/Logo.gif", "GIF89a");
    // Dot-named files and folders are skipped, leaving two files.
    dir.Write("web/qzt/.svn/entries", "hidden");
    dir.Write("web/qzt/.hidden", "hidden");
    CWebPageFileSet set;
    ASSERT_TRUE(set.Open(dir.PathOf("web/qzt"))) << set.GetErrorText();
    EXPECT_EQ(set.FileCount(), 2u);
    ASSERT_EQ(set.NextFile(), CWebPageFileSet::kLoaded) << set.GetErrorText();
    const CWebPageFileSet::CurrentFile* file = set.GetCurrentFile();
    ASSERT_NE(file, nullptr);
    // The target is "A:/WEB/QZT/" plus the upper-cased path below the qzt folder, while path keeps
    // the real case on disk.
    EXPECT_EQ(file->targetName, "A:/WEB/QZT/INDEX.HTM");
    EXPECT_EQ(file->name, "INDEX.HTM");
    EXPECT_EQ(file->path, dir.PathOf("web/qzt/Index.htm"));
    EXPECT_EQ(file->crc, CalcCrc16(std::string(3000, 'a').data(), 3000));
    // Progress is 50 after the first of two files.
    EXPECT_EQ(set.GetProgress(), 50);
    uint8_t chunk[1400];
    std::vector<int> sizes;
    for (int n; (n = set.ReadChunk(chunk, 1400)) > 0;) sizes.push_back(n);
    // 3000 bytes read 1400 at a time give 1400, 1400 and 200, then 0 ends the loop; RestartFile
    // rewinds to the start.
    EXPECT_EQ(sizes, (std::vector<int>{1400, 1400, 200}));
    set.RestartFile();
    EXPECT_EQ(set.ReadChunk(chunk, 1400), 1400);
    EXPECT_TRUE(set.HasMoreFiles());
    ASSERT_EQ(set.NextFile(), CWebPageFileSet::kLoaded);
    EXPECT_EQ(set.GetCurrentFile()->targetName, "A:/WEB/QZT/IMG/LOGO.GIF");
    EXPECT_EQ(set.GetCurrentFile()->name, "LOGO.GIF");
    EXPECT_FALSE(set.HasMoreFiles());
    EXPECT_EQ(set.NextFile(), CWebPageFileSet::kEndOfList);
    EXPECT_EQ(set.GetErrorText(), "Reached the end of file list.");
}

TEST(CWebPageFileSet, LaterTreeFolderIsTheBase) {
    TempDirectory dir;
    dir.Write("x/oem/qzt/a.htm", "1");
    CWebPageFileSet set;
    ASSERT_TRUE(set.Open(dir.PathOf("x/oem/qzt")));
    ASSERT_EQ(set.NextFile(), CWebPageFileSet::kLoaded);
    // With oem and qzt both on the path, the later folder, qzt, is the base.
    EXPECT_EQ(set.GetCurrentFile()->targetName, "A:/WEB/QZT/A.HTM");
}

TEST(CWebPageFileSet, SizeLimitsAndEmptyFiles) {
    TempDirectory dir;
    dir.Write("qzt/a.htm", std::string(50000, 'x'));
    dir.Write("qzt/b.htm", std::string(50001, 'x'));
    dir.Write("qzt/c.htm", "");
    CWebPageFileSet set;
    ASSERT_TRUE(set.Open(dir.PathOf("qzt")));
    EXPECT_EQ(set.NextFile(), CWebPageFileSet::kLoaded);
    // The 50001-byte file stays pending after kTooLarge: once the limit is lifted, the next call
    // loads it, and the empty file after it gives kEmptyFile.
    EXPECT_EQ(set.NextFile(), CWebPageFileSet::kTooLarge);
    EXPECT_EQ(set.GetErrorText(), "File is too large: B.HTM");
    set.SetLargeFileLimit(true);
    EXPECT_EQ(set.NextFile(), CWebPageFileSet::kLoaded);
    EXPECT_EQ(set.NextFile(), CWebPageFileSet::kEmptyFile);
    EXPECT_EQ(set.GetErrorText(), "File is empty or unavailable: C.HTM");
}

TEST(CWebPageFileSet, SameTargetNameTwiceIsRefused) {
    TempDirectory dir;
    dir.Write("qzt/Index.htm", "1");
    dir.Write("qzt/INDEX.HTM", "2");
    CWebPageFileSet set;
    // Two names that differ only in case map to the same target, so Open fails with no files
    // listed.
    EXPECT_FALSE(set.Open(dir.PathOf("qzt")));
    EXPECT_NE(set.GetErrorText().find("same name on the receiver"), std::string::npos);
    EXPECT_EQ(set.FileCount(), 0u);
}

TEST(CWebPageFileSet, NonAsciiNameIsRefused) {
    TempDirectory dir;
    dir.Write("qzt/caf\xc3\xa9.htm", "1");
    CWebPageFileSet set;
    EXPECT_FALSE(set.Open(dir.PathOf("qzt")));
    EXPECT_NE(set.GetErrorText().find("not ASCII"), std::string::npos);
}

TEST(CWebPageFileSet, FolderLinksAreNotFollowed) {
    TempDirectory dir;
    dir.Write("qzt/sub/page.htm", "1");
    // The link points back to qzt; not following it leaves one file.
    fs::create_directory_symlink(dir.PathOf("qzt"), dir.PathOf("qzt/sub/loop"));
    CWebPageFileSet set;
    ASSERT_TRUE(set.Open(dir.PathOf("qzt")));
    EXPECT_EQ(set.FileCount(), 1u);
}

TEST(CWebPageFileSet, UnreadableFileIsReportedNotPadded) {
    TempDirectory dir;
    dir.Write("qzt/a.htm", "1");
    CWebPageFileSet set;
    ASSERT_TRUE(set.Open(dir.PathOf("qzt")));
    // Removing the file after Open makes NextFile fail with no current file.
    fs::remove(dir.PathOf("qzt/a.htm"));
    EXPECT_EQ(set.NextFile(), CWebPageFileSet::kCannotRead);
    EXPECT_EQ(set.GetErrorText(), "Could not open file: A.HTM");
    EXPECT_EQ(set.GetCurrentFile(), nullptr);
}

TEST(CWebPageFileSet, EmptyTreeFolder) {
    TempDirectory dir;
    fs::create_directories(dir.PathOf("qzt/empty"));
    CWebPageFileSet set;
    EXPECT_FALSE(set.Open(dir.PathOf("qzt")));
    EXPECT_EQ(set.GetErrorText(), "Directory is not found or is empty!");
    EXPECT_FALSE(set.HasMoreFiles());
}
