#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "ntrip/NtripClientForm.h"
#include "tests/config/NtripProfileText.h"

namespace {

NtripClientForm FilledNtripForm() {
    NtripClientForm form;
    form.host = " caster.example.net ";
    form.port = "2101";
    form.user = "surveyor";
    form.password = " pass word ";
    form.mountpoint = " NEAR00DEU0 ";
    return form;
}

struct NtripFormFaultCase {
    const char* what;
    std::function<void(NtripClientForm&)> change;
    NtripClientForm::Field field;
};

void PrintTo(const NtripFormFaultCase& c, std::ostream* out) { *out << c.what; }

using NtripField = NtripClientForm::Field;

const NtripFormFaultCase kNtripFormFaults[] = {
    {"no host", [](auto& f) { f.host = "  "; }, NtripField::kHost},
    {"port 0", [](auto& f) { f.port = "0"; }, NtripField::kPort},
    {"port too big", [](auto& f) { f.port = "65536"; }, NtripField::kPort},
    {"port with letters", [](auto& f) { f.port = "21o1"; }, NtripField::kPort},
    {"no port", [](auto& f) { f.port = ""; }, NtripField::kPort},
    {"no mountpoint", [](auto& f) { f.mountpoint = ""; }, NtripField::kMountpoint},
    {"interval 0", [](auto& f) { f.ggaInterval = "0"; }, NtripField::kGgaInterval},
    {"interval 2.5", [](auto& f) { f.ggaInterval = "2.5"; }, NtripField::kGgaInterval},
    {"interval over an hour", [](auto& f) { f.ggaInterval = "3601"; }, NtripField::kGgaInterval},
    {"typed position used but empty", [](auto& f) { f.useTypedPosition = true; }, NtripField::kPosition},
    {"typed latitude out of range",
     [](auto& f) {
         f.useTypedPosition = true;
         f.latitude = "91";
         f.longitude = "0";
         f.height = "0";
     },
     NtripField::kPosition},
    {"typed height not a number",
     [](auto& f) {
         f.useTypedPosition = true;
         f.latitude = "48";
         f.longitude = "11";
         f.height = "nan";
     },
     NtripField::kPosition},
};

class NtripFormFaultTest : public ::testing::TestWithParam<NtripFormFaultCase> {};

TEST_P(NtripFormFaultTest, NamesTheFieldAtFaultAndGivesNoSettings) {
    NtripClientForm form = FilledNtripForm();
    GetParam().change(form);
    const NtripClientForm::Checked checked = form.Check();
    EXPECT_FALSE(checked.profile);
    EXPECT_EQ(checked.field, GetParam().field);
    EXPECT_FALSE(checked.error.empty());
}

INSTANTIATE_TEST_SUITE_P(EachFault, NtripFormFaultTest, ::testing::ValuesIn(kNtripFormFaults));

TEST(NtripClientFormTest, AFilledFormGivesTheSettingsWithTheTextsTrimmedButThePassword) {
    NtripClientForm form = FilledNtripForm();
    form.version = 1;
    form.sendGga = true;
    form.ggaInterval = " 5 ";
    form.streamFormat = "RTCM 3.2";
    const NtripClientForm::Checked checked = form.Check();
    ASSERT_TRUE(checked.profile) << checked.error;
    const NtripClientSettings& settings = checked.profile->settings;
    EXPECT_EQ(settings.caster.host, "caster.example.net");
    EXPECT_EQ(settings.caster.password, " pass word ");
    EXPECT_EQ(settings.mountpoint, "NEAR00DEU0");
    EXPECT_EQ(settings.version, 1);
    EXPECT_TRUE(settings.sendGga);
    EXPECT_EQ(settings.ggaIntervalS, 5);
    EXPECT_EQ(settings.streamFormat, "RTCM 3.2");
    EXPECT_FALSE(checked.profile->SessionSettings().typedPosition);
}

TEST(NtripClientFormTest, AnUnusedTypedPositionMayBeIncompleteAndAUsedOneReachesTheSession) {
    NtripClientForm form = FilledNtripForm();
    form.latitude = "48.1";
    EXPECT_TRUE(form.Check().profile);
    form.longitude = "11.6";
    form.height = "520";
    form.useTypedPosition = true;
    const NtripClientForm::Checked checked = form.Check();
    ASSERT_TRUE(checked.profile);
    const auto position = checked.profile->SessionSettings().typedPosition;
    ASSERT_TRUE(position);
    EXPECT_DOUBLE_EQ(position->longitudeDeg, 11.6);
    EXPECT_DOUBLE_EQ(position->heightM, 520);
}

TEST(NtripClientFormTest, AStoredProfileFillsTheFormAndChecksBackToItself) {
    NtripClientProfile profile;
    profile.settings.caster = {"caster.example.net", 443, true, "surveyor", ""};
    profile.settings.mountpoint = "VRS32";
    profile.settings.sendGga = true;
    profile.settings.ggaIntervalS = 30;
    profile.typedPosition = GeodeticPosition{-33.865143, 151.2099, 39.5};
    profile.useTypedPosition = true;
    profile.rememberPassword = true;
    const NtripClientForm form = NtripClientForm::FromProfile(profile);
    EXPECT_EQ(form.latitude, "-33.865143");
    EXPECT_EQ(form.height, "39.5");
    const NtripClientForm::Checked checked = form.Check();
    ASSERT_TRUE(checked.profile) << checked.error;
    EXPECT_EQ(NtripProfileText(*checked.profile), NtripProfileText(profile));
}

TEST(NtripClientFormTest, ARunningClientFillsWhatItCarriesAndLeavesTheRest) {
    NtripClientForm shown = FilledNtripForm();
    shown.latitude = "46.9";
    shown.longitude = "7.4";
    shown.height = "560";
    shown.rememberPassword = true;
    NtripClientSettings running;
    running.caster = {"other.example.org", 443, true, "cli", ""};
    running.mountpoint = "VRS";
    running.version = 1;
    running.sendGga = true;
    running.ggaIntervalS = 5;
    NtripClientForm form = shown.WithRunning(running);
    EXPECT_EQ(form.host, "other.example.org");
    EXPECT_EQ(form.port, "443");
    EXPECT_TRUE(form.tls);
    EXPECT_EQ(form.user, "cli");
    EXPECT_EQ(form.password, " pass word ") << "run without a password: the typed one stays";
    EXPECT_EQ(form.mountpoint, "VRS");
    EXPECT_EQ(form.version, 1);
    EXPECT_TRUE(form.sendGga);
    EXPECT_EQ(form.ggaInterval, "5");
    EXPECT_FALSE(form.useTypedPosition);
    EXPECT_EQ(form.latitude, "46.9") << "the receiver's position used: the typed texts stay";
    EXPECT_TRUE(form.rememberPassword);

    running.caster.password = "cli-secret";
    running.typedPosition = GeodeticPosition{-33.5, 151.25, 40};
    form = shown.WithRunning(running);
    EXPECT_EQ(form.password, "cli-secret");
    EXPECT_TRUE(form.useTypedPosition);
    EXPECT_EQ(form.latitude, "-33.5");
    EXPECT_EQ(form.height, "40");
    ASSERT_TRUE(form.Check().profile.has_value());
    EXPECT_EQ(form.Check().profile->SessionSettings().caster.host, "other.example.org");
}

TEST(NtripClientFormTest, GetListNeedsOnlyTheCaster) {
    NtripClientForm form = FilledNtripForm();
    form.mountpoint.clear();
    form.ggaInterval = "x";
    EXPECT_FALSE(form.Check().profile);
    const NtripClientForm::CasterCheck checked = form.CheckCaster();
    ASSERT_TRUE(checked.caster) << checked.error;
    EXPECT_EQ(checked.caster->host, "caster.example.net");
    EXPECT_EQ(checked.caster->password, " pass word ");
    form.port = "99999";
    EXPECT_EQ(form.CheckCaster().field, NtripClientForm::Field::kPort);
}

TEST(NtripClientFormTest, TlsIsWantedForTheHttpsPortOnly) {
    EXPECT_TRUE(NtripClientForm::PortWantsTls("443"));
    EXPECT_TRUE(NtripClientForm::PortWantsTls(" 443 "));
    EXPECT_FALSE(NtripClientForm::PortWantsTls("2101"));
    EXPECT_FALSE(NtripClientForm::PortWantsTls("4430"));
    EXPECT_FALSE(NtripClientForm::PortWantsTls("44"));
    EXPECT_FALSE(NtripClientForm::PortWantsTls(""));
}

}  // namespace
