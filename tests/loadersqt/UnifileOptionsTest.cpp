#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "loaders/qt/CUnifileOptions.h"

namespace {

template <typename Widget>
Widget* Control(const CUnifileOptions& dialog, int id) {
    return qobject_cast<Widget*>(dialog.Control(id));
}

TEST(UnifileOptionsTest, ShowsTheSettingsAndReadsBackWhatTheUserChanged) {
    UnifileTraceSettings settings;
    settings.packetsPerWindow = 2;
    settings.stateMachine = true;
    settings.copyToFile = true;
    settings.traceFile = "/tmp/trace.log";
    CUnifileOptions dialog(settings, nullptr);

    EXPECT_TRUE(Control<QRadioButton>(dialog, CUnifileOptions::kPacketRadioIds[1])->isChecked());
    EXPECT_TRUE(Control<QCheckBox>(dialog, CUnifileOptions::kStateMachine)->isChecked());
    EXPECT_FALSE(Control<QCheckBox>(dialog, CUnifileOptions::kEntryExit)->isChecked());
    EXPECT_TRUE(Control<QLineEdit>(dialog, CUnifileOptions::kFileEdit)->isEnabled());
    EXPECT_EQ(Control<QLineEdit>(dialog, CUnifileOptions::kFileEdit)->text(), QStringLiteral("/tmp/trace.log"));

    Control<QRadioButton>(dialog, CUnifileOptions::kPacketRadioIds[6])->click();
    Control<QCheckBox>(dialog, CUnifileOptions::kLoadData)->click();
    Control<QCheckBox>(dialog, CUnifileOptions::kError)->click();
    const UnifileTraceSettings result = dialog.Settings();
    EXPECT_EQ(result.packetsPerWindow, 7);
    EXPECT_TRUE(result.loadData);
    EXPECT_FALSE(result.error);
    EXPECT_TRUE(result.stateMachine);
    EXPECT_TRUE(result.copyToFile);
    EXPECT_EQ(result.traceFile, "/tmp/trace.log");
}

TEST(UnifileOptionsTest, TheFileEditFollowsTheCopyBox) {
    CUnifileOptions dialog(UnifileTraceSettings{}, nullptr);
    auto* file = Control<QLineEdit>(dialog, CUnifileOptions::kFileEdit);
    EXPECT_FALSE(file->isEnabled());
    Control<QCheckBox>(dialog, CUnifileOptions::kCopyToFile)->click();
    EXPECT_TRUE(file->isEnabled());
    EXPECT_TRUE(dialog.Settings().copyToFile);
    Control<QCheckBox>(dialog, CUnifileOptions::kCopyToFile)->click();
    EXPECT_FALSE(file->isEnabled());
}

TEST(UnifileOptionsTest, RestoreDefaultsPutsBackFourPacketsErrorAndUserOnly) {
    UnifileTraceSettings settings;
    settings.packetsPerWindow = 1;
    settings.entryExit = settings.stateMachine = settings.loadData = settings.copyToFile = true;
    settings.error = settings.user = false;
    settings.traceFile = "x.log";
    CUnifileOptions dialog(settings, nullptr);
    Control<QPushButton>(dialog, CUnifileOptions::kRestoreDefaults)->click();
    const UnifileTraceSettings result = dialog.Settings();
    EXPECT_EQ(result.packetsPerWindow, 4);
    EXPECT_FALSE(result.entryExit);
    EXPECT_TRUE(result.error);
    EXPECT_FALSE(result.stateMachine);
    EXPECT_FALSE(result.loadData);
    EXPECT_TRUE(result.user);
    EXPECT_FALSE(result.copyToFile);
    EXPECT_EQ(result.traceFile, "");
    EXPECT_FALSE(Control<QLineEdit>(dialog, CUnifileOptions::kFileEdit)->isEnabled());
    dialog.grab().save("/tmp/unifiledlg-options.png");
}

TEST(UnifileOptionsTest, TheRecoveryTestBoxesAreDisabledAndUnchecked) {
    CUnifileOptions dialog(UnifileTraceSettings{}, nullptr);
    for (int id : CUnifileOptions::kTestBoxIds) {
        auto* box = Control<QCheckBox>(dialog, id);
        ASSERT_NE(box, nullptr) << id;
        EXPECT_FALSE(box->isEnabled()) << id;
        EXPECT_FALSE(box->isChecked()) << id;
    }
}

}  // namespace
