#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>

#include "ntrip/NtripClientSettingsStore.h"
#include "tests/config/NtripProfileText.h"
#include "tests/support/MemoryProfileStore.h"

namespace {

void PutNtripValue(MemoryProfileStore& store, const std::string& key, const std::string& value) {
    store.values[{NtripClientSettingsStore::kSection, key}] = value;
}

struct NtripStoredValueCase {
    const char* key;
    const char* stored;
    // What the loaded profile must show for it.
    std::function<bool(const NtripClientProfile&)> holds;
    const char* what;
};

void PrintTo(const NtripStoredValueCase& c, std::ostream* out) { *out << c.key << "=" << c.stored; }

const NtripStoredValueCase kNtripStoredValues[] = {
    {"Port", "2102", [](const auto& p) { return p.settings.caster.port == 2102; }, "a port is read"},
    {"Port", "443", [](const auto& p) { return p.settings.caster.port == 443; }, "443 is read"},
    {"Port", "0", [](const auto& p) { return p.settings.caster.port == 2101; }, "port 0 -> default"},
    {"Port", "65536", [](const auto& p) { return p.settings.caster.port == 2101; },
     "port too big -> default"},
    {"Port", "21O1", [](const auto& p) { return p.settings.caster.port == 2101; }, "not a number -> default"},
    {"Port", "-2101", [](const auto& p) { return p.settings.caster.port == 2101; }, "negative -> default"},
    {"Version", "1", [](const auto& p) { return p.settings.version == 1; }, "version 1 is read"},
    {"Version", "3", [](const auto& p) { return p.settings.version == 2; }, "version 3 -> default 2"},
    {"Version", "", [](const auto& p) { return p.settings.version == 2; }, "empty -> default 2"},
    {"Tls", "1", [](const auto& p) { return p.settings.caster.tls; }, "TLS ticked"},
    {"Tls", "2", [](const auto& p) { return !p.settings.caster.tls; }, "TLS 2 -> unticked"},
    {"SendGga", "1", [](const auto& p) { return p.settings.sendGga; }, "GGA ticked"},
    {"SendGga", "yes", [](const auto& p) { return !p.settings.sendGga; }, "GGA yes -> unticked"},
    {"GgaInterval", "30", [](const auto& p) { return p.settings.ggaIntervalS == 30; }, "interval is read"},
    {"GgaInterval", "0", [](const auto& p) { return p.settings.ggaIntervalS == 10; }, "interval 0 -> 10"},
    {"GgaInterval", "3601", [](const auto& p) { return p.settings.ggaIntervalS == 10; },
     "over an hour -> 10"},
    {"GgaInterval", "5.5", [](const auto& p) { return p.settings.ggaIntervalS == 10; }, "a fraction -> 10"},
    {"RememberPassword", "1", [](const auto& p) { return p.rememberPassword; }, "remember ticked"},
    {"RememberPassword", "-1", [](const auto& p) { return !p.rememberPassword; }, "remember -1 -> unticked"},
    {"Host", "  caster.example.net ",
     [](const auto& p) { return p.settings.caster.host == "caster.example.net"; }, "host trimmed"},
    {"Mountpoint", "VRS32", [](const auto& p) { return p.settings.mountpoint == "VRS32"; },
     "mountpoint read"},
    {"User", "surveyor", [](const auto& p) { return p.settings.caster.user == "surveyor"; }, "user read"},
};

class NtripStoredValueTest : public ::testing::TestWithParam<NtripStoredValueCase> {};

TEST_P(NtripStoredValueTest, IsReadOrFallsBackToItsDefault) {
    const NtripStoredValueCase& c = GetParam();
    MemoryProfileStore store;
    PutNtripValue(store, c.key, c.stored);
    EXPECT_TRUE(c.holds(NtripClientSettingsStore::Load(store))) << c.what;
}

INSTANTIATE_TEST_SUITE_P(EachValue, NtripStoredValueTest, ::testing::ValuesIn(kNtripStoredValues));

TEST(NtripClientSettingsStoreTest, AnEmptyStoreGivesTheDefaults) {
    const NtripClientProfile profile = NtripClientSettingsStore::Load(MemoryProfileStore());
    EXPECT_EQ(profile.settings.caster.port, 2101);
    EXPECT_FALSE(profile.settings.caster.tls);
    EXPECT_EQ(profile.settings.version, 2);
    EXPECT_FALSE(profile.settings.sendGga);
    EXPECT_EQ(profile.settings.ggaIntervalS, 10);
    EXPECT_FALSE(profile.typedPosition);
    EXPECT_FALSE(profile.useTypedPosition);
    EXPECT_FALSE(profile.rememberPassword);
}

TEST(NtripClientSettingsStoreTest, WhatIsSavedIsLoadedAgainAndThePasswordIsNotWritten) {
    NtripClientProfile profile;
    profile.settings.caster = {"caster.example.net", 443, true, "surveyor", "s3cret-pass"};
    profile.settings.mountpoint = "NEAR00DEU0";
    profile.settings.version = 1;
    profile.settings.sendGga = true;
    profile.settings.ggaIntervalS = 5;
    profile.typedPosition = GeodeticPosition{48.123456789, -11.5, 512.25};
    profile.useTypedPosition = true;
    profile.rememberPassword = true;
    MemoryProfileStore store;
    ASSERT_TRUE(NtripClientSettingsStore::Save(store, profile));
    for (const auto& [key, value] : store.values)
        EXPECT_EQ(value.find("s3cret"), std::string::npos) << key.second;

    NtripClientProfile expected = profile;
    expected.settings.caster.password.clear();
    EXPECT_EQ(NtripProfileText(NtripClientSettingsStore::Load(store)), NtripProfileText(expected));
}

TEST(NtripClientSettingsStoreTest, AStoreThatRefusesAWriteIsReported) {
    MemoryProfileStore store;
    store.refuseWrites = true;
    EXPECT_FALSE(NtripClientSettingsStore::Save(store, NtripClientProfile()));
}

TEST(NtripClientSettingsStoreTest, TheTypedPositionIsUsedOnlyWhenChosenAndWhole) {
    MemoryProfileStore store;
    PutNtripValue(store, "Latitude", "52.5");
    PutNtripValue(store, "Longitude", "13.25");
    PutNtripValue(store, "Height", "40");
    PutNtripValue(store, "UseTypedPosition", "1");
    NtripClientProfile profile = NtripClientSettingsStore::Load(store);
    ASSERT_TRUE(profile.useTypedPosition);
    ASSERT_TRUE(profile.SessionSettings().typedPosition);
    EXPECT_DOUBLE_EQ(profile.SessionSettings().typedPosition->latitudeDeg, 52.5);

    PutNtripValue(store, "UseTypedPosition", "0");
    profile = NtripClientSettingsStore::Load(store);
    EXPECT_TRUE(profile.typedPosition) << "kept for the next time it is chosen";
    EXPECT_FALSE(profile.SessionSettings().typedPosition);

    // One number out of range: no typed position, so the receiver's is used.
    PutNtripValue(store, "UseTypedPosition", "1");
    PutNtripValue(store, "Latitude", "95");
    profile = NtripClientSettingsStore::Load(store);
    EXPECT_FALSE(profile.typedPosition);
    EXPECT_FALSE(profile.useTypedPosition);
}

struct NtripTypedPositionCase {
    const char* latitude;
    const char* longitude;
    const char* height;
    bool valid;
};

void PrintTo(const NtripTypedPositionCase& c, std::ostream* out) {
    *out << c.latitude << " / " << c.longitude << " / " << c.height;
}

const NtripTypedPositionCase kNtripTypedPositions[] = {
    {"48.1", "11.6", "520", true},  {" -33.9 ", "151.2", "-20.5", true},
    {"90", "-180", "0", true},      {"-90", "180", "-1000", true},
    {"90.0001", "0", "0", false},   {"0", "180.5", "0", false},
    {"0", "0", "20000.1", false},   {"0", "0", "20000", true},
    {"0", "0", "-1001", false},     {"nan", "0", "0", false},
    {"0", "inf", "0", false},       {"1e999", "0", "0", false},
    {"48,1", "11.6", "520", false}, {"48.1 N", "11.6", "520", false},
    {"", "11.6", "520", false},     {"48.1", "11.6", "", false},
};

class NtripTypedPositionTest : public ::testing::TestWithParam<NtripTypedPositionCase> {};

TEST_P(NtripTypedPositionTest, TakesOnlyFiniteNumbersInRange) {
    const NtripTypedPositionCase& c = GetParam();
    const auto position = NtripClientSettingsStore::ParseTypedPosition(c.latitude, c.longitude, c.height);
    ASSERT_EQ(position.has_value(), c.valid);
    if (position) {
        EXPECT_TRUE(std::isfinite(position->latitudeDeg) && std::isfinite(position->longitudeDeg) &&
                    std::isfinite(position->heightM));
        EXPECT_DOUBLE_EQ(position->latitudeDeg, std::stod(c.latitude));
    }
}

INSTANTIATE_TEST_SUITE_P(EachText, NtripTypedPositionTest, ::testing::ValuesIn(kNtripTypedPositions));

TEST(NtripClientSettingsStoreTest, EachUserAndCasterHasItsOwnPasswordKey) {
    const NtripCaster a{"caster.example.net", 2101, false, "alice", "x"};
    NtripCaster b = a;
    b.user = "bob";
    NtripCaster c = a;
    c.port = 2102;
    NtripCaster d = a;
    d.password = "other";
    EXPECT_NE(NtripClientSettingsStore::PasswordKey(a), NtripClientSettingsStore::PasswordKey(b));
    EXPECT_NE(NtripClientSettingsStore::PasswordKey(a), NtripClientSettingsStore::PasswordKey(c));
    EXPECT_EQ(NtripClientSettingsStore::PasswordKey(a), NtripClientSettingsStore::PasswordKey(d))
        << "the password is not part of its key";
}

}  // namespace
