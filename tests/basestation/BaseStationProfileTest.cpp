// The base station's choices in the profile store: kept and read back, defaults for what is
// missing or out of range, and never a password.

#include <gtest/gtest.h>

#include "basestation/BaseStationProfile.h"
#include "tests/support/MemoryProfileStore.h"

namespace {

TEST(BaseStationProfileTest, TheChoicesComeBackAsKept) {
    MemoryProfileStore profile;
    BaseStationChoices choices;
    choices.position = GeodeticPosition{46.947456123, -7.440462, 603.25};
    choices.antennaHeightM = 1.5;
    choices.messages.msm = MsmKind::kMsm4;
    choices.messages.stationId = 4095;
    choices.messages.stationInterval = std::chrono::seconds(30);
    choices.survey.minimumDuration = std::chrono::minutes(90);
    choices.survey.maximumSigmaM = 0.25;
    choices.casterPort = 2102;
    choices.casterMount = "BERN";
    choices.casterAllInterfaces = true;
    choices.casterCertificateFile = "/etc/tessaview/caster.pem";
    choices.casterKeyFile = "/etc/tessaview/caster.key";
    choices.casterUsersFile = "/etc/tessaview/caster-users";
    choices.pushes = {{"ntrips://base@caster.example/BERN", 1, 0, 0},
                      {"ntrip://base@friend.example/ROOF", 2, 4, 30}};
    ASSERT_TRUE(SaveBaseStationChoices(profile, choices));

    const BaseStationChoices read = LoadBaseStationChoices(profile);
    ASSERT_TRUE(read.position);
    EXPECT_DOUBLE_EQ(read.position->latitudeDeg, 46.947456123);
    EXPECT_DOUBLE_EQ(read.position->longitudeDeg, -7.440462);
    EXPECT_DOUBLE_EQ(read.position->heightM, 603.25);
    EXPECT_DOUBLE_EQ(read.antennaHeightM, 1.5);
    EXPECT_EQ(read.messages.msm, MsmKind::kMsm4);
    EXPECT_EQ(read.messages.stationId, 4095);
    EXPECT_EQ(read.messages.stationInterval, std::chrono::seconds(30));
    EXPECT_EQ(read.survey.minimumDuration, std::chrono::minutes(90));
    EXPECT_DOUBLE_EQ(read.survey.maximumSigmaM, 0.25);
    EXPECT_EQ(read.casterPort, 2102);
    EXPECT_EQ(read.casterMount, "BERN");
    EXPECT_TRUE(read.casterAllInterfaces);
    EXPECT_EQ(read.casterCertificateFile, "/etc/tessaview/caster.pem");
    EXPECT_EQ(read.casterKeyFile, "/etc/tessaview/caster.key");
    EXPECT_EQ(read.casterUsersFile, "/etc/tessaview/caster-users");
    EXPECT_EQ(read.pushes, choices.pushes);
    // The first push keeps the keys a single one always had.
    EXPECT_EQ(profile.GetString("BaseStation", "ServerUrl", ""), "ntrips://base@caster.example/BERN");
    EXPECT_EQ(profile.GetInt("BaseStation", "ServerVersion", 0), 1);
    EXPECT_EQ(profile.GetString("BaseStation", "ServerUrl2", ""), "ntrip://base@friend.example/ROOF");
}

TEST(BaseStationProfileTest, WhatIsOutOfRangeReadsAsItsDefault) {
    MemoryProfileStore profile;
    profile.WriteString("BaseStation", "Latitude", "91");
    profile.WriteString("BaseStation", "Longitude", "8");
    profile.WriteString("BaseStation", "Height", "500");
    profile.WriteInt("BaseStation", "Msm", 5);
    profile.WriteInt("BaseStation", "StationInterval", 0);
    profile.WriteString("BaseStation", "SurveySigma", "-1");
    profile.WriteInt("BaseStation", "CasterPort", 70000);
    profile.WriteInt("BaseStation", "ServerCount", 9);
    profile.WriteInt("BaseStation", "ServerMsm", 5);
    const BaseStationChoices read = LoadBaseStationChoices(profile);
    const BaseStationChoices defaults;
    EXPECT_FALSE(read.position);
    EXPECT_EQ(read.messages.msm, MsmKind::kMsm7);
    EXPECT_EQ(read.messages.stationInterval, defaults.messages.stationInterval);
    EXPECT_DOUBLE_EQ(read.survey.maximumSigmaM, defaults.survey.maximumSigmaM);
    EXPECT_EQ(read.casterPort, 2101);
    ASSERT_EQ(read.pushes.size(), 1u);
    EXPECT_EQ(read.pushes[0].msm, 0);
}

// An ECEF entry is kept as the geodetic keys a profile without the form already has, and the form
// beside them; the point comes back to well under a millimetre.
TEST(BaseStationProfileTest, AnEcefEntryKeepsThePointAndItsFormBesideTheGeodeticKeys) {
    const EcefPoint typed{4315616.6726, 606520.3694, 4642130.4657};
    MemoryProfileStore profile;
    BaseStationChoices choices;
    choices.position = Wgs84::ToGeodetic(typed);
    choices.positionForm = BasePositionForm::kEcef;
    ASSERT_TRUE(SaveBaseStationChoices(profile, choices));
    EXPECT_EQ(profile.GetInt("BaseStation", "PositionForm", -1), 1);
    EXPECT_NE(profile.GetString("BaseStation", "Latitude", ""), "");

    const BaseStationChoices read = LoadBaseStationChoices(profile);
    EXPECT_EQ(read.positionForm, BasePositionForm::kEcef);
    ASSERT_TRUE(read.position);
    EXPECT_LT(Wgs84::DistanceM(Wgs84::ToEcef(*read.position), typed), 1e-6);

    // Written before the form was kept, or with a form unknown: latitude, longitude and height.
    for (const int form : {-1, 0, 2}) {
        MemoryProfileStore older;
        older.WriteString("BaseStation", "Latitude", "47");
        older.WriteString("BaseStation", "Longitude", "8");
        older.WriteString("BaseStation", "Height", "500");
        if (form >= 0) older.WriteInt("BaseStation", "PositionForm", form);
        const BaseStationChoices olderRead = LoadBaseStationChoices(older);
        EXPECT_EQ(olderRead.positionForm, BasePositionForm::kGeodetic) << form;
        ASSERT_TRUE(olderRead.position);
        EXPECT_DOUBLE_EQ(olderRead.position->latitudeDeg, 47.0);
    }
}

}  // namespace
