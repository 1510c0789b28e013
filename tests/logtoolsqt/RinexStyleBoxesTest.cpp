// The version list and compression boxes both conversion dialogs share, in step with their
// "Rinex v2.11" box; Tessaview's tool also disables that box at 3.05, Obsforge's window does not.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QWidget>
#include <string>

#include "logtools/rinex/qt/RinexStyleBoxes.h"
#include "platform/qt/DialogControl.h"

namespace {

using At305 = RinexStyleBoxes::Rinex211At305;

struct Shown {
    std::string version;
    bool ticked;
    bool enabled;
    bool operator==(const Shown&) const = default;
};

void PrintTo(const Shown& shown, std::ostream* out) {
    *out << "{" << shown.version << ", box " << (shown.ticked ? "ticked" : "unticked")
         << (shown.enabled ? "" : " and off") << "}";
}

class RinexStyleBoxesTest : public ::testing::TestWithParam<At305> {
  protected:
    Shown Now() const {
        return {boxes.VersionList()->currentText().toStdString(), rinex211->isChecked(),
                rinex211->isEnabled()};
    }

    QWidget dialog;
    QCheckBox* rinex211 = new QCheckBox(QStringLiteral("Output Rinex v2.11"), &dialog);
    RinexStyleBoxes boxes{dialog, *rinex211, 1070, 1071, 1072, GetParam()};
};

TEST_P(RinexStyleBoxesTest, TheBoxIsTickedExactlyAt211AndOffAt305OnlyWhereAsked) {
    const bool offAt305 = GetParam() == At305::kDisabled;
    int changes = 0;
    boxes.OnChanged([&] { ++changes; });
    EXPECT_EQ(Now(), (Shown{"2.10", false, true}));
    rinex211->click();
    EXPECT_EQ(Now(), (Shown{"2.11", true, true}));
    boxes.VersionList()->setCurrentIndex(2);
    EXPECT_EQ(Now(), (Shown{"3.05", false, !offAt305}));
    boxes.VersionList()->setCurrentIndex(1);
    EXPECT_EQ(Now(), (Shown{"2.11", true, true}));
    rinex211->click();
    EXPECT_EQ(Now(), (Shown{"2.10", false, true}));
    boxes.GzipBox()->click();
    EXPECT_EQ(changes, 5);
}

TEST_P(RinexStyleBoxesTest, ShowsAChoiceAndGivesItBack) {
    const RinexStyleChoice choice{RinexVersionChoice::k305, true, false};
    boxes.Show(choice);
    EXPECT_EQ(boxes.Choice(), choice);
    EXPECT_EQ(Now(), (Shown{"3.05", false, GetParam() == At305::kLeftEnabled}));
    EXPECT_EQ(FindControl(dialog, 1070), boxes.VersionList());
    EXPECT_EQ(FindControl(dialog, 1071), boxes.HatanakaBox());
    EXPECT_EQ(FindControl(dialog, 1072), boxes.GzipBox());
    boxes.Show({RinexVersionChoice::k211, false, true});
    EXPECT_EQ(Now(), (Shown{"2.11", true, true}));
    EXPECT_TRUE(boxes.GzipBox()->isChecked());
    EXPECT_FALSE(boxes.HatanakaBox()->isChecked());
}

INSTANTIATE_TEST_SUITE_P(BothDialogs, RinexStyleBoxesTest,
                         ::testing::Values(At305::kLeftEnabled, At305::kDisabled),
                         [](const ::testing::TestParamInfo<At305>& info) {
                             return std::string(info.param == At305::kDisabled ? "OffAt305" : "LeftOnAt305");
                         });

}  // namespace
