#include <gtest/gtest.h>

#include <memory>

#include "logtools/rinex/RinexProgramPolicy.h"

namespace {

TEST(RinexProgramPolicy, TessaviewKeepsTheFrameWeeksAndThreeSystems) {
    const std::unique_ptr<const RinexProgramPolicy> policy = MakeRinexProgramPolicy(RinexProfile::Tessaview);
    EXPECT_EQ(policy->Profile(), RinexProfile::Tessaview);
    EXPECT_EQ(policy->FrameNaming(), LogFrameNaming::kLastLetter);
    EXPECT_EQ(policy->FrameWeek(500), 500);
    EXPECT_TRUE(policy->TakesEphemerisOf(kRinexConstGps));
    EXPECT_TRUE(policy->TakesEphemerisOf(kRinexConstGlonass));
    EXPECT_FALSE(policy->TakesEphemerisOf(kRinexConstGalileo));
    EXPECT_FALSE(policy->TakesEphemerisOf(kRinexConstQzss));
    EXPECT_FALSE(policy->LeavesOutUnlisted());
    EXPECT_EQ(policy->NoHeaderStatus("a.log"), "No valid files can be generated.");
    EXPECT_EQ(policy->NoLeapSecondsStatus(), "");
    EXPECT_TRUE(policy->NoticesNavFileFailure());
    EXPECT_EQ(policy->SuccessResult(), RINEX_RESULT_COMPLETED);
}

TEST(RinexProgramPolicy, ObsforgeReadsItsOwnWeeksSixSystemsAndNamesTheInput) {
    const std::unique_ptr<const RinexProgramPolicy> policy = MakeRinexProgramPolicy(RinexProfile::Obsforge);
    EXPECT_EQ(policy->Profile(), RinexProfile::Obsforge);
    EXPECT_EQ(policy->FrameNaming(), LogFrameNaming::kNameLists);
    EXPECT_EQ(policy->FrameWeek(500), 1524);
    EXPECT_EQ(policy->FrameWeek(100), 2148);
    EXPECT_EQ(policy->FrameWeek(2100), 2100);
    for (const int constellation :
         {kRinexConstGps, kRinexConstGalileo, kRinexConstGlonass, kRinexConstBeidou, kRinexConstQzss}) {
        EXPECT_TRUE(policy->TakesEphemerisOf(constellation)) << constellation;
    }
    EXPECT_FALSE(policy->TakesEphemerisOf(kRinexConstSbas));
    EXPECT_TRUE(policy->LeavesOutUnlisted());
    EXPECT_EQ(policy->NoHeaderStatus("a.log"),
              "Could Not Parse Header in (a.log) - No valid files can be generated.");
    EXPECT_EQ(policy->NoObservationsStatus("a.log"),
              "NoObservations Found in (a.log) - No valid files can be generated.");
    EXPECT_EQ(policy->NoLeapSecondsStatus(), "Leap Second Not Found - No valid files can be generated.");
    EXPECT_FALSE(policy->NoticesNavFileFailure());
    EXPECT_EQ(policy->SuccessResult(), RINEX_RESULT_FILE_DONE);
}

}  // namespace
