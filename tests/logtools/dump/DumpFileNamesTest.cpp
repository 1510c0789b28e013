#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "logtools/dump/DumpFileNames.h"

namespace {

struct NameCase {
    std::string log;
    DumpFileNameParts parts;
    int fileNumber;
    bool glonass;
    std::string expected;
};

TEST(MakeDumpFileName, BuildsTheNameNextToTheLog) {
    const NameCase cases[] = {
        {"/data/day1.log", {"[PVT1B]", ""}, 0, false, "/data/day1_PVT1B_.txt"},
        {"/data/day1.dat", {"[CHNLSTATUS1B]", "AZEL"}, 0, false, "/data/day1_CHNLSTATUS1B_AZEL.txt"},
        {"/data/day1.log", {"[PVT1B]", "", 345600}, 0, false, "/data/day1_PVT1B__TS345600.0000.txt"},
        {"/data/day1.log", {"[PVT1B]", "", 0, 345700.25}, 0, false, "/data/day1_PVT1B__TE345700.2500.txt"},
        {"/data/day1.log", {"[PVT1B]", "", 1.5, 2}, 0, false, "/data/day1_PVT1B__TS1.5000_TE2.0000.txt"},
        {"/data/day1.log", {"[PVT1B]", "", -5, -1}, 0, false, "/data/day1_PVT1B_.txt"},
        {"/data/day1.log", {"[ALM1B]", ""}, 0, true, "/data/day1_ALM1B__GLN.txt"},
        {"/data/day1.log", {"[PVT1B]", ""}, 1, false, "/data/day1_PVT1B_(1).txt"},
        {"/data/day1.log", {"[PVT1B]", ""}, 12, false, "/data/day1_PVT1B_(12).txt"},
        {"/data/day1.log",
         {"[EPHEM1B]", "", 10, 20},
         2,
         true,
         "/data/day1_EPHEM1B__TS10.0000_TE20.0000_GLN(2).txt"},
        {"day1.log", {"[PVT1B]", ""}, 0, false, "day1_PVT1B_.txt"},
        {"/data/day1.tar.log", {"[PVT1B]", ""}, 0, false, "/data/day1.tar_PVT1B_.txt"},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(MakeDumpFileName(c.log, c.parts, c.fileNumber, c.glonass).string(), c.expected);
    }
}

TEST(MakeDumpFileName, KeepsTheFolderOfALogWithoutExtension) {
    const struct {
        std::string log;
        std::string expected;
    } cases[] = {
        {"/data/day1", "/data/day1_PVT1B_.txt"},
        {"/data/run.2/day1", "/data/run.2/day1_PVT1B_.txt"},
        {"/data/run.2/day1.log", "/data/run.2/day1_PVT1B_.txt"},
        {"./day1", "./day1_PVT1B_.txt"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MakeDumpFileName(c.log, {"[PVT1B]", ""}, 0, false).string(), c.expected);
    }
}

TEST(MakeDumpFileName, TypedMnemonicAddsOnlyLettersDigitsAndUnderscores) {
    const struct {
        std::string name;
        std::string expected;
    } cases[] = {
        {"[VERSION]", "/data/day1_VERSION_.txt"},
        {"[../../ETC/PASSWD]", "/data/day1_ETCPASSWD_.txt"},
        {"[RTK_STATUS 2]", "/data/day1_RTK_STATUS2_.txt"},
        {"[A.TXT]", "/data/day1_ATXT_.txt"},
        {"[%s%n]", "/data/day1__.txt"},
    };
    for (const auto& c : cases) {
        const std::filesystem::path name = MakeDumpFileName("/data/day1.log", {c.name, ""}, 0, false);
        EXPECT_EQ(name.string(), c.expected);
        EXPECT_EQ(name.parent_path(), "/data");
    }
}

TEST(MakeDumpFileName, TimesUseAPointUnderADecimalCommaLocale) {
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    const std::string name = MakeDumpFileName("/data/day1.log", {"[PVT1B]", "", 345600.5}, 0, false).string();
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(name, "/data/day1_PVT1B__TS345600.5000.txt");
}

}  // namespace
