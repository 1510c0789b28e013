#include <gtest/gtest.h>

#include <set>
#include <string>

#include "converter/ObsforgeDlgSettings.h"

namespace {

const ObsforgeSetting& Setting(const std::string& name) {
    for (const ObsforgeSetting& setting : ObsforgeDlgSettings())
        if (name == setting.name) return setting;
    throw std::runtime_error("no setting " + name);
}

TEST(ObsforgeDlgSettings, TwentyOneValuesEachForItsOwnControl) {
    std::set<std::string> names;
    std::set<int> controls;
    for (const ObsforgeSetting& setting : ObsforgeDlgSettings()) {
        names.insert(setting.name);
        controls.insert(setting.controlId);
    }
    EXPECT_EQ(ObsforgeDlgSettings().size(), 21u);
    EXPECT_EQ(names.size(), 21u);
    EXPECT_EQ(controls.size(), 21u);
    EXPECT_STREQ(Setting("Marker Name").defaultText, "QZT");
    EXPECT_STREQ(Setting("Antenna Height").defaultText, "0.750");
}

struct StoredCase {
    const char* name;
    const char* box;
    const char* stored;
};

class ObsforgeSettingTextTest : public ::testing::TestWithParam<StoredCase> {};

TEST_P(ObsforgeSettingTextTest, StoresTheBoxInItsForm) {
    const StoredCase& c = GetParam();
    EXPECT_EQ(ObsforgeSettingText(Setting(c.name), c.box), c.stored) << c.name << " " << c.box;
}

INSTANTIATE_TEST_SUITE_P(Values, ObsforgeSettingTextTest,
                         ::testing::Values(StoredCase{"Marker Name", "ABCDEFGHIJ", "ABCDEFGH"},
                                           StoredCase{"Antenna Height", "1.5", " 1.500"},
                                           StoredCase{"Lat D", "-37", "-37"}, StoredCase{"Lat D", "-0", "-0"},
                                           StoredCase{"Lon D", "-0", "-0"}, StoredCase{"Lat M", "5", "  5"},
                                           StoredCase{"Lat S", "34.5", "    34.500"},
                                           StoredCase{"Height", "10.25", "  10.250"},
                                           StoredCase{"Start Week", "2200", "2200"},
                                           StoredCase{"Start Week", "-204", " 204"},
                                           StoredCase{"End Week", "22001", "2200"},
                                           StoredCase{"Start Tow", "86400", " 86400"},
                                           StoredCase{"End Tow", "604800", "604800"},
                                           StoredCase{"End Tow", "6048001", "604800"},
                                           StoredCase{"Start Tow", "0345600", "345600"},
                                           StoredCase{"End Tow", " +86400", " 86400"},
                                           StoredCase{"End Week", "00204", " 204"},
                                           StoredCase{"End Week", "000", "   0"}));

}  // namespace
