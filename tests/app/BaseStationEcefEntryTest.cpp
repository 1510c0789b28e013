// The "Base Station" window's ECEF entry: switching the form converts the values shown, and the
// ECEF point of a place sets the same base position as its latitude, longitude and height.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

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

class BaseStationEcefEntryTest : public GuideProgramFixture {
  protected:
    void Type(int id, const QString& text) { FindControl<QLineEdit>(*dialog_, id)->setText(text); }
    QString Shown(int id) const { return FindControl<QLineEdit>(*dialog_, id)->text(); }
    void PickForm(BasePositionForm form) {
        FindControl<QComboBox>(*dialog_, BaseDialog::kPositionForm)->setCurrentIndex(int(form));
    }
    void Use() { FindControl<QPushButton>(*dialog_, BaseDialog::kUsePosition)->click(); }

    BaseDialog* dialog_ = nullptr;
};

TEST_F(BaseStationEcefEntryTest, TypingEcefSetsTheSamePositionAsTheGeodeticEntry) {
    ConnectThroughDialog();
    frame->OnCommand(CommandId::kToolBaseStation);
    dialog_ = qobject_cast<BaseDialog*>(MainFrameTestProbe(*frame).FindConfigDialog(ToolId::kBaseStation));
    ASSERT_NE(dialog_, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return dialog_->isVisible(); }));
    BaseStationSession& session = parts.Sessions().Base().Session();

    Type(BaseDialog::kLatitude, QStringLiteral("46.947456"));
    Type(BaseDialog::kLongitude, QStringLiteral("7.440462"));
    Type(BaseDialog::kHeight, QStringLiteral("603.25"));
    FindControl<QDoubleSpinBox>(*dialog_, BaseDialog::kAntennaHeight)->setValue(1.5);
    Use();
    ASSERT_TRUE(session.State().position);
    const BasePosition geodetic = *session.State().position;

    // The form switched: the same point in metres, and back again.
    PickForm(BasePositionForm::kEcef);
    const EcefPoint point = geodetic.mark;
    EXPECT_NEAR(Shown(BaseDialog::kLatitude).toDouble(), point.x, 1e-4);
    EXPECT_NEAR(Shown(BaseDialog::kLongitude).toDouble(), point.y, 1e-4);
    EXPECT_NEAR(Shown(BaseDialog::kHeight).toDouble(), point.z, 1e-4);
    PickForm(BasePositionForm::kGeodetic);
    EXPECT_EQ(Shown(BaseDialog::kLatitude), QStringLiteral("46.947456000"));
    EXPECT_EQ(Shown(BaseDialog::kHeight), QStringLiteral("603.2500"));

    // The point typed in metres after the position was cleared sets the same base position.
    FindControl<QPushButton>(*dialog_, BaseDialog::kClearPosition)->click();
    ASSERT_FALSE(session.State().position);
    PickForm(BasePositionForm::kEcef);
    Type(BaseDialog::kLatitude, QString::number(point.x, 'f', 4));
    Type(BaseDialog::kLongitude, QString::number(point.y, 'f', 4));
    Type(BaseDialog::kHeight, QString::number(point.z, 'f', 4));
    Use();
    ASSERT_TRUE(session.State().position);
    EXPECT_LT(Wgs84::DistanceM(session.State().position->mark, point), 1e-3);
    EXPECT_DOUBLE_EQ(session.State().position->antennaHeightM, 1.5);
    EXPECT_EQ(session.State().origin, BasePositionOrigin::kTyped);

    // The Earth's centre is no base position: the one in use stays, the note says why.
    Type(BaseDialog::kLatitude, QStringLiteral("0"));
    Type(BaseDialog::kLongitude, QStringLiteral("0"));
    Type(BaseDialog::kHeight, QStringLiteral("0"));
    Use();
    EXPECT_LT(Wgs84::DistanceM(session.State().position->mark, point), 1e-3);
    EXPECT_EQ(FindControl<QLabel>(*dialog_, BaseDialog::kNote)->text(),
              QStringLiteral("ECEF X, Y, Z in metres, a point -1000 to 20000 m from the ellipsoid."));
}

}  // namespace

// The window is made at start-up and mostly never opened: each drop-down list is built when it is
// first opened, not when the window is.
TEST_F(BaseStationEcefEntryTest, NoDropDownListIsBuiltBeforeItIsOpened) {
    frame->OnCommand(CommandId::kToolBaseStation);
    dialog_ = qobject_cast<BaseDialog*>(MainFrameTestProbe(*frame).FindConfigDialog(ToolId::kBaseStation));
    ASSERT_NE(dialog_, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return dialog_->isVisible(); }));
    const auto built = [](const QComboBox* box) {
        return !box->findChildren<QAbstractItemView*>().isEmpty();
    };
    const QList<QComboBox*> boxes = dialog_->findChildren<QComboBox*>();
    ASSERT_GE(boxes.size(), 10);
    for (const QComboBox* box : boxes) EXPECT_FALSE(built(box)) << box->objectName().toStdString();
    auto* form = FindControl<QComboBox>(*dialog_, BaseDialog::kPositionForm);
    form->showPopup();
    EXPECT_TRUE(built(form));
    form->hidePopup();
}
