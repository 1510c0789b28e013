// The version list and compression boxes both conversion dialogs share, in step with their
// "Rinex v2.11" box, which is off at 3.05.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QWidget>
#include <string>

#include "logtools/rinex/qt/RinexStyleBoxes.h"
#include "platform/qt/DialogControl.h"

namespace {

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

class RinexStyleBoxesTest : public ::testing::Test {
  protected:
    Shown Now() const {
        return {boxes.VersionList()->currentText().toStdString(), rinex211->isChecked(),
                rinex211->isEnabled()};
    }

    QWidget dialog;
    QCheckBox* rinex211 = new QCheckBox(QStringLiteral("Output Rinex v2.11"), &dialog);
    RinexStyleBoxes boxes{dialog, *rinex211, 1070, 1071, 1072};
};

TEST_F(RinexStyleBoxesTest, TheBoxIsTickedExactlyAt211AndOffAt305) {
    int changes = 0;
    boxes.OnChanged([&] { ++changes; });
    EXPECT_EQ(Now(), (Shown{"2.10", false, true}));
    rinex211->click();
    EXPECT_EQ(Now(), (Shown{"2.11", true, true}));
    boxes.VersionList()->setCurrentIndex(2);
    EXPECT_EQ(Now(), (Shown{"3.05", false, false}));
    boxes.VersionList()->setCurrentIndex(1);
    EXPECT_EQ(Now(), (Shown{"2.11", true, true}));
    rinex211->click();
    EXPECT_EQ(Now(), (Shown{"2.10", false, true}));
    boxes.GzipBox()->click();
    EXPECT_EQ(changes, 5);
}

TEST_F(RinexStyleBoxesTest, ShowsAChoiceAndGivesItBack) {
    const RinexStyleChoice choice{RinexVersionChoice::k305, true, false};
    boxes.Show(choice);
    EXPECT_EQ(boxes.Choice(), choice);
    EXPECT_EQ(Now(), (Shown{"3.05", false, false}));
    EXPECT_EQ(FindControl(dialog, 1070), boxes.VersionList());
    EXPECT_EQ(FindControl(dialog, 1071), boxes.HatanakaBox());
    EXPECT_EQ(FindControl(dialog, 1072), boxes.GzipBox());
    boxes.Show({RinexVersionChoice::k211, false, true});
    EXPECT_EQ(Now(), (Shown{"2.11", true, true}));
    EXPECT_TRUE(boxes.GzipBox()->isChecked());
    EXPECT_FALSE(boxes.HatanakaBox()->isChecked());
}

}  // namespace
