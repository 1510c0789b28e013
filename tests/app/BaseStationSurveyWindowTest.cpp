// The "Base Station" window while a survey gets no solution it counts (the simulated receiver
// sends 2D fixes): it says so and what it left out, and its bar stays empty rather than running
// full on the time alone.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <string>

#include "basestation/qt/CConfigureBaseStationDlg.h"
#include "frameapi/CatalogIds.h"
#include "platform/qt/DialogControl.h"
#include "shell/CMainFrame.h"
#include "shell/ViewToolCatalog.h"
#include "tests/app/GuideProgramFixture.h"
#include "tests/supportqt/MainFrameTestProbe.h"
#include "tests/supportqt/PumpEvents.h"

namespace {

using BaseDialog = CConfigureBaseStationDlg;

class BaseStationSurveyWindowTest : public GuideProgramFixture {};

// The first widget of a box squeezed below its least height, past the box's edge or over another;
// empty when none is.
std::string Squeezed(const QWidget& window) {
    for (const QGroupBox* box : window.findChildren<QGroupBox*>()) {
        QList<QWidget*> shown;
        for (QWidget* child : box->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (child->isVisibleTo(box)) shown.append(child);
        for (qsizetype i = 0; i < shown.size(); ++i) {
            const QRect at = shown[i]->geometry();
            const std::string name = box->title().toStdString() + "/" + shown[i]->metaObject()->className() +
                                     " " + shown[i]->objectName().toStdString();
            if (!box->rect().contains(at)) return name + " leaves its box";
            if (at.height() < shown[i]->minimumHeight()) return name + " is squeezed";
            for (qsizetype j = i + 1; j < shown.size(); ++j)
                if (at.intersects(shown[j]->geometry())) return name + " overlaps another";
        }
    }
    return "";
}

TEST_F(BaseStationSurveyWindowTest, ASurveyWithOnly2DFixesSaysWhatItWaitsForAndItsBarStaysEmpty) {
    ConnectThroughDialog();
    frame->OnCommand(CommandId::kToolBaseStation);
    auto* dialog =
        qobject_cast<BaseDialog*>(MainFrameTestProbe(*frame).FindConfigDialog(ToolId::kBaseStation));
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return dialog->isVisible(); }));
    FindControl<QPushButton>(*dialog, BaseDialog::kSurveyStart)->click();
    const BaseStationSession& session = parts.Sessions().Base().Session();
    ASSERT_TRUE(session.State().surveying);

    const auto* text = FindControl<QLabel>(*dialog, BaseDialog::kSurveyText);
    ASSERT_TRUE(PumpUntil([&] {
        StreamSecond();
        return text->text().contains(QStringLiteral("2D fixes ignored"));
    })) << text->text().toStdString();
    EXPECT_TRUE(text->text().startsWith(QStringLiteral("no 3D fix yet: 0 of ")))
        << text->text().toStdString();
    EXPECT_EQ(FindControl<QProgressBar>(*dialog, BaseDialog::kSurveyProgress)->value(), 0);
    EXPECT_EQ(session.State().survey.used, 0u);
    EXPECT_EQ(Squeezed(*dialog), "");
    const QString folder = qEnvironmentVariable("TESSAVIEW_VIEW_PICTURES");
    if (!folder.isEmpty()) dialog->grab().save(folder + QStringLiteral("/base-station-no-3d-fix.png"));
}

}  // namespace
