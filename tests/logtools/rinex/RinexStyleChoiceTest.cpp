#include <gtest/gtest.h>

#include <string>

#include "logtools/rinex/RinexStyleChoice.h"
#include "tests/support/MemoryProfileStore.h"

namespace {

struct ApplyCase {
    const char* name;
    RinexStyleChoice choice;
    bool rinex211;
    bool rinex305;
};

class RinexStyleChoiceApply : public ::testing::TestWithParam<ApplyCase> {};

TEST_P(RinexStyleChoiceApply, SetsTheVersionFlagsAndCompressionsAndLeavesTheNames) {
    RinexJobParams job;
    // A job that asked for everything else before.
    job.rinex211 = !GetParam().rinex211;
    job.style.rinex305 = !GetParam().rinex305;
    job.style.hatanaka = !GetParam().choice.hatanaka;
    job.style.gzip = !GetParam().choice.gzip;
    job.style.shortNames = true;
    job.style.country = "CAN";
    GetParam().choice.ApplyTo(job);
    EXPECT_EQ(job.rinex211, GetParam().rinex211);
    EXPECT_EQ(job.style.rinex305, GetParam().rinex305);
    EXPECT_EQ(job.style.hatanaka, GetParam().choice.hatanaka);
    EXPECT_EQ(job.style.gzip, GetParam().choice.gzip);
    EXPECT_TRUE(job.style.shortNames);
    EXPECT_EQ(job.style.country, "CAN");
}

INSTANTIATE_TEST_SUITE_P(
    Rinex, RinexStyleChoiceApply,
    ::testing::Values(ApplyCase{"Plain210", {RinexVersionChoice::k210, false, false}, false, false},
                      ApplyCase{"Plain211", {RinexVersionChoice::k211, false, false}, true, false},
                      ApplyCase{"Plain305", {RinexVersionChoice::k305, false, false}, false, true},
                      ApplyCase{"Compact211", {RinexVersionChoice::k211, true, false}, true, false},
                      ApplyCase{"Gzipped210", {RinexVersionChoice::k210, false, true}, false, false},
                      ApplyCase{"Compact305Gzipped", {RinexVersionChoice::k305, true, true}, false, true}),
    [](const ::testing::TestParamInfo<ApplyCase>& info) { return std::string(info.param.name); });

TEST(RinexStyleChoice, NamesItsVersionsInListOrder) {
    // The dialog's list index is the choice.
    EXPECT_STREQ(RinexVersionChoiceText(RinexVersionChoice(0)), "2.10");
    EXPECT_STREQ(RinexVersionChoiceText(RinexVersionChoice(1)), "2.11");
    EXPECT_STREQ(RinexVersionChoiceText(RinexVersionChoice(2)), "3.05");
}

TEST(RinexStyleChoice, AnEmptyStoreGivesPlainTwoTen) {
    const MemoryProfileStore store;
    EXPECT_EQ(RinexStyleChoice::Load(store), RinexStyleChoice{});
}

TEST(RinexStyleChoice, EveryChoiceComesBackFromTheStore) {
    for (int v = 0; v < kRinexVersionChoiceCount; ++v) {
        for (const bool hatanaka : {false, true}) {
            for (const bool gzip : {false, true}) {
                MemoryProfileStore store;
                const RinexStyleChoice kept{RinexVersionChoice(v), hatanaka, gzip};
                ASSERT_TRUE(kept.Save(store));
                EXPECT_EQ(RinexStyleChoice::Load(store), kept) << v << hatanaka << gzip;
            }
        }
    }
}

TEST(RinexStyleChoice, StoredValuesNotUnderstoodReadAsTheDefaults) {
    MemoryProfileStore store;
    store.values[{"Settings", "RinexVersion"}] = "3.04";
    store.values[{"Settings", "RinexHatanaka"}] = "2";
    store.values[{"Settings", "RinexGzip"}] = "yes";
    EXPECT_EQ(RinexStyleChoice::Load(store), RinexStyleChoice{});
}

TEST(RinexStyleChoice, ARefusedWriteIsSaid) {
    MemoryProfileStore store;
    store.refuseWrites = true;
    EXPECT_FALSE((RinexStyleChoice{RinexVersionChoice::k305, true, true}.Save(store)));
}

}  // namespace
