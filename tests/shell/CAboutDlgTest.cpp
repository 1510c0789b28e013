#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "shell/CAboutDlg.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/supportqt/WidgetPicture.h"

namespace {

TEST(CAboutDlgTest, TheVersionLineOkAndLinksStandClearOfThePictureAndShowWhole) {
    ScriptedPrompter prompter;
    CAboutDlg dialog(prompter);
    dialog.show();
    SaveWidgetPicture(dialog, QStringLiteral("about.png"), PictureSize::kAsItIs);

    const QRect picture = dialog.PictureRect();
    ASSERT_TRUE(dialog.rect().contains(picture));
    auto* version = dialog.findChild<QLabel*>(QStringLiteral("Static%1").arg(CAboutDlg::kVersionId));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->text(), dialog.GetVersionText());
    std::vector<QWidget*> controls{version, dialog.GetOkButton()};
    for (const CAboutDlg::Link& link : CAboutDlg::Links())
        controls.push_back(dialog.GetLinkControl(link.controlId));
    for (QWidget* control : controls) {
        const QRect area = control->geometry();
        EXPECT_FALSE(area.intersects(picture)) << control->objectName().toStdString();
        EXPECT_TRUE(dialog.rect().contains(area)) << control->objectName().toStdString();
        EXPECT_GE(area.width(), control->sizeHint().width()) << control->objectName().toStdString();
        EXPECT_GE(area.height(), control->sizeHint().height()) << control->objectName().toStdString();
    }
}

}  // namespace
