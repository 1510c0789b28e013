#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <limits>

#include "widgets/CQZTLatLonControl.h"

namespace {

class CQZTLatLonControlTest : public ::testing::Test {
  protected:
    CQZTLatLonControlTest() { control.show(); }

    QLineEdit* Edit(const char* name) const { return control.findChild<QLineEdit*>(QLatin1String(name)); }
    QComboBox* List(const char* name) const { return control.findChild<QComboBox*>(QLatin1String(name)); }
    QString Selected(const char* name) const { return List(name)->currentText(); }
    void Select(const char* name, const QString& entry) const {
        QComboBox* list = List(name);
        list->setCurrentIndex(list->findText(entry));
    }

    // Replaces the edit's text key by key, as a user would.
    static void Type(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        Key(edit, Qt::Key_Backspace, QString());
        for (const QChar c : text) Key(edit, 0, QString(c));
    }
    static void Key(QWidget* target, int key, const QString& text) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &release);
    }

    CQZTLatLonControl control;
};

TEST_F(CQZTLatLonControlTest, StartsAtZeroInDegreesMinutesSecondsAndMetresFacingWest) {
    EXPECT_EQ(Edit("latitude")->text(), QStringLiteral("00 00 0.0000"));
    EXPECT_EQ(Edit("longitude")->text(), QStringLiteral("000 00 0.0000"));
    EXPECT_EQ(Edit("height")->text(), QStringLiteral("0.000"));
    EXPECT_EQ(Selected("format"), QStringLiteral("DMS"));
    EXPECT_EQ(Selected("unit"), QStringLiteral("Meters"));
    EXPECT_EQ(Selected("northSouth"), QStringLiteral("N"));
    EXPECT_EQ(Selected("westEast"), QStringLiteral("W"));
    EXPECT_EQ(Selected("heightSign"), QStringLiteral("+"));
    EXPECT_EQ(List("format")->count(), 3);
    EXPECT_EQ(List("unit")->count(), 2);
    // West is negative from the start.
    Type(Edit("longitude"), QStringLiteral("10 00 0"));
    EXPECT_DOUBLE_EQ(control.GetLongitude(), -10);
}

TEST_F(CQZTLatLonControlTest, ASouthernLatitudeShowsInDegreesMinutesSeconds) {
    control.SetLatitude(-33.5);
    EXPECT_EQ(Selected("northSouth"), QStringLiteral("S"));
    EXPECT_EQ(Edit("latitude")->text(), QStringLiteral("33 30 0.0000"));
    EXPECT_DOUBLE_EQ(control.GetLatitude(), -33.5);
}

TEST_F(CQZTLatLonControlTest, AnEasternLongitudeShowsInDegreesMinutes) {
    Select("format", QStringLiteral("DM"));
    control.SetLongitude(151.25);
    EXPECT_EQ(Selected("westEast"), QStringLiteral("E"));
    EXPECT_EQ(Edit("longitude")->text(), QStringLiteral("151 15.000000"));
    EXPECT_DOUBLE_EQ(control.GetLongitude(), 151.25);
}

TEST_F(CQZTLatLonControlTest, AHeightShowsInFeetAndReadsBackAsShown) {
    control.SetHeight(-10);
    EXPECT_EQ(Selected("heightSign"), QStringLiteral("-"));
    EXPECT_EQ(Edit("height")->text(), QStringLiteral("10.000"));
    Select("unit", QStringLiteral("Feet"));
    EXPECT_EQ(Edit("height")->text(), QStringLiteral("32.808"));
    EXPECT_DOUBLE_EQ(control.GetHeight(), -32.808 / 3.2808399);
}

TEST_F(CQZTLatLonControlTest, TypedAnglesAreLimitedAndSignedByTheLists) {
    Select("format", QStringLiteral("Degrees"));
    Type(Edit("latitude"), QStringLiteral("95"));
    EXPECT_EQ(Edit("latitude")->text(), QStringLiteral("95"));
    EXPECT_DOUBLE_EQ(control.GetLatitude(), 90);
    EXPECT_EQ(Selected("northSouth"), QStringLiteral("N"));

    Type(Edit("latitude"), QStringLiteral("-45.25"));
    EXPECT_DOUBLE_EQ(control.GetLatitude(), 45.25);
    Select("northSouth", QStringLiteral("S"));
    EXPECT_DOUBLE_EQ(control.GetLatitude(), -45.25);

    Select("format", QStringLiteral("DMS"));
    Type(Edit("longitude"), QStringLiteral("120 30 36"));
    Select("westEast", QStringLiteral("E"));
    EXPECT_DOUBLE_EQ(control.GetLongitude(), 120.51);
    Type(Edit("longitude"), QStringLiteral("181 0 0"));
    EXPECT_DOUBLE_EQ(control.GetLongitude(), 180);
}

TEST_F(CQZTLatLonControlTest, ATypedHeightKeepsItsSignAgainstTheList) {
    Type(Edit("height"), QStringLiteral("-5"));
    EXPECT_DOUBLE_EQ(control.GetHeight(), -5);
    Select("heightSign", QStringLiteral("-"));
    EXPECT_DOUBLE_EQ(control.GetHeight(), 5);
    Select("unit", QStringLiteral("Feet"));
    Type(Edit("height"), QStringLiteral("100"));
    EXPECT_DOUBLE_EQ(control.GetHeight(), -100 / 3.2808399);
    Type(Edit("height"), QStringLiteral("tall"));
    EXPECT_DOUBLE_EQ(control.GetHeight(), 0);
}

TEST_F(CQZTLatLonControlTest, ChangingTheFormatRoundsToTheShownText) {
    Select("format", QStringLiteral("Degrees"));
    control.SetLatitude(12.3456789);
    EXPECT_EQ(Edit("latitude")->text(), QStringLiteral("12.34567890"));
    Select("format", QStringLiteral("DMS"));
    EXPECT_EQ(Edit("latitude")->text(), QStringLiteral("12 20 44.4440"));
    Select("format", QStringLiteral("Degrees"));
    EXPECT_EQ(Edit("latitude")->text(), QStringLiteral("12.34567889"));
    EXPECT_NEAR(control.GetLatitude(), 12.3456789, 0.00005 / 3600);
    EXPECT_NE(control.GetLatitude(), 12.3456789);
}

TEST_F(CQZTLatLonControlTest, SettingAValueBeyondTheLimitReadsBackTheLimitEveryTime) {
    control.SetLongitude(200);
    EXPECT_DOUBLE_EQ(control.GetLongitude(), 180);
    // The same text again: the read-back must not depend on the edit seeing a change.
    control.SetLongitude(200);
    EXPECT_DOUBLE_EQ(control.GetLongitude(), 180);
    control.SetLatitude(1e300);
    EXPECT_DOUBLE_EQ(control.GetLatitude(), 90);
    control.SetLatitude(std::numeric_limits<double>::quiet_NaN());
    EXPECT_DOUBLE_EQ(control.GetLatitude(), 0);
    control.SetHeight(std::numeric_limits<double>::infinity());
    EXPECT_DOUBLE_EQ(control.GetHeight(), 0);
}

TEST_F(CQZTLatLonControlTest, PlacesItsChildrenInThreeRows) {
    struct Case {
        QWidget* child;
        QRect place;
    };
    const Case cases[] = {
        {List("northSouth"), QRect(72, 5, 42, 25)},  {Edit("latitude"), QRect(117, 5, 105, 25)},
        {List("westEast"), QRect(72, 35, 42, 25)},   {Edit("longitude"), QRect(117, 35, 105, 25)},
        {List("heightSign"), QRect(72, 65, 42, 25)}, {Edit("height"), QRect(117, 65, 105, 25)},
        {List("format"), QRect(227, 15, 82, 25)},    {List("unit"), QRect(227, 60, 82, 25)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.child->geometry(), c.place) << c.child->objectName().toStdString();
}

TEST_F(CQZTLatLonControlTest, FillsItsBackgroundAndHoldsItsChildren) {
    control.resize(control.sizeHint());
    const QImage image = control.grab().toImage();
    EXPECT_EQ(image.pixelColor(1, 1).rgb(), control.palette().color(QPalette::Button).rgb());
    for (QWidget* child : control.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        EXPECT_TRUE(control.rect().contains(child->geometry())) << child->objectName().toStdString();
    }
}

}  // namespace
