/*
 * Lays out three rows of label, sign list and edit, plus a format list and a unit list on the
 * right, and keeps an unsigned magnitude and a sign of 1 or -1 for each of latitude, longitude and
 * height. Each list or edit change runs one handler that updates only the values it reads; a
 * format or unit change rewrites the edits' text from the stored magnitudes and reads it back. The
 * Show methods block the edit's signal while writing, so the read-back runs once per rewrite. List
 * indices are cast straight to LatLonText's enums, so the entries' order must follow those enums.
 */
#include "widgets/CQZTLatLonControl.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QSignalBlocker>
#include <cmath>

#include "widgets/CColorStatic.h"

namespace {

// Every child starts 3 pixels into its column, so a column's right edge less 3 is its width.
constexpr int kMargin = 3;
constexpr int kRowHeight = 30;
constexpr int kGap = 2;
constexpr int kLabelRight = 70;
constexpr int kSignListRight = 45;
constexpr int kEditRight = 108;
constexpr int kListRight = 85;
// A row's fields are 25 high, 5 below the row's top (one line high: a drop-down list opens itself).
constexpr int kFieldTop = 5;
constexpr int kFieldHeight = 25;

constexpr int kLabelWidth = kLabelRight - kMargin;
constexpr int kSignListWidth = kSignListRight - kMargin;
constexpr int kEditWidth = kEditRight - kMargin;
constexpr int kListWidth = kListRight - kMargin;
// The sign lists run from 72 to 114 and the edits from 117 to 222, leaving 3 pixels before each
// edit and 5 before the right-hand lists.
constexpr int kSignListLeft = kLabelWidth + kGap + kMargin;               // 72
constexpr int kEditLeft = kLabelWidth + kSignListRight + kGap + kMargin;  // 117
constexpr int kListLeft = kEditLeft + kEditWidth + 5;                     // 227
// The format list lies beside row 0; the unit list at 60 lies beside the height edit, whose fields
// start at 65.
constexpr int kFormatListTop = 15;
constexpr int kUnitListTop = 60;

QComboBox* MakeList(QWidget* parent, const char* name, const QStringList& entries, const QRect& place) {
    auto* list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    list->addItems(entries);
    list->setGeometry(place);
    return list;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, const QString& text, int row) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(kEditLeft, row * kRowHeight + kFieldTop, kEditWidth, kFieldHeight);
    return edit;
}

CColorStatic* MakeLabel(QWidget* parent, const QString& text, int row) {
    auto* label = new CColorStatic(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(kMargin, row * kRowHeight + kFieldTop, kLabelWidth, kFieldHeight);
    return label;
}

QRect SignListPlace(int row) {
    return QRect(kSignListLeft, row * kRowHeight + kFieldTop, kSignListWidth, kFieldHeight);
}

}  // namespace

CQZTLatLonControl::CQZTLatLonControl(QWidget* parent)
    : QWidget(parent),
      latitudeEdit_(MakeEdit(this, "latitude", QStringLiteral("Latitude"), 0)),
      longitudeEdit_(MakeEdit(this, "longitude", QStringLiteral("Longitude"), 1)),
      heightEdit_(MakeEdit(this, "height", QStringLiteral("Height"), 2)),
      formatList_(MakeList(this, "format",
                           {QStringLiteral("Degrees"), QStringLiteral("DM"), QStringLiteral("DMS")},
                           QRect(kListLeft, kFormatListTop, kListWidth, kFieldHeight))),
      unitList_(MakeList(this, "unit", {QStringLiteral("Meters"), QStringLiteral("Feet")},
                         QRect(kListLeft, kUnitListTop, kListWidth, kFieldHeight))),
      northSouthList_(
          MakeList(this, "northSouth", {QStringLiteral("N"), QStringLiteral("S")}, SignListPlace(0))),
      westEastList_(MakeList(this, "westEast", {QStringLiteral("W"), QStringLiteral("E")}, SignListPlace(1))),
      heightSignList_(
          MakeList(this, "heightSign", {QStringLiteral("+"), QStringLiteral("-")}, SignListPlace(2))),
      latitudeLabel_(MakeLabel(this, QStringLiteral("Latitude:"), 0)),
      longitudeLabel_(MakeLabel(this, QStringLiteral("Longitude:"), 1)),
      heightLabel_(MakeLabel(this, QStringLiteral("Height:"), 2)),
      background_(palette().color(QPalette::Button)) {
    // Set before the signals are connected, so no handler runs; the calls below do that work.
    formatList_->setCurrentIndex(LatLonText::kDegreesMinutesSeconds);

    // Bring the values in line with the lists and edits, in the order the handlers are listed.
    OnFormatChanged();
    // OnFormatChanged has already put the formatted 0.0 in place of the placeholder words in the
    // latitude and longitude edits; this does the same for the height edit, so the later Edited
    // calls read numbers.
    OnUnitsChanged();
    OnNorthSouthChanged();
    OnWestEastChanged();
    OnHeightSignChanged();
    OnHeightEdited();
    OnLatitudeEdited();
    OnLongitudeEdited();

    // Connected last, so none of the setup calls above fire a handler twice; the handlers take no
    // argument and the index is dropped.
    const auto selection = &QComboBox::currentIndexChanged;
    connect(formatList_, selection, this, &CQZTLatLonControl::OnFormatChanged);
    connect(unitList_, selection, this, &CQZTLatLonControl::OnUnitsChanged);
    connect(northSouthList_, selection, this, &CQZTLatLonControl::OnNorthSouthChanged);
    connect(westEastList_, selection, this, &CQZTLatLonControl::OnWestEastChanged);
    connect(heightSignList_, selection, this, &CQZTLatLonControl::OnHeightSignChanged);
    connect(heightEdit_, &QLineEdit::textChanged, this, &CQZTLatLonControl::OnHeightEdited);
    connect(latitudeEdit_, &QLineEdit::textChanged, this, &CQZTLatLonControl::OnLatitudeEdited);
    connect(longitudeEdit_, &QLineEdit::textChanged, this, &CQZTLatLonControl::OnLongitudeEdited);
}

QSize CQZTLatLonControl::sizeHint() const {
    // 227 + 82 + 2 = 311 pixels wide, 3 × 30 + 2 = 92 high.
    return QSize(kListLeft + kListWidth + kGap, 3 * kRowHeight + kGap);
}

void CQZTLatLonControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // background_ is taken once at construction, so later palette changes leave this fill as it
    // was.
    painter.fillRect(rect(), background_);
}

void CQZTLatLonControl::SetLatitude(double degrees) {
    // Zero, and -0.0, which is not below zero, count as north; -33.5 gives sign -1, entry S and
    // magnitude 33.5.
    latitudeSign_ = degrees < 0 ? -1 : 1;
    northSouthList_->setCurrentIndex(degrees < 0 ? 1 : 0);
    latitude_ = std::fabs(degrees);
    ShowLatitude();
}

void CQZTLatLonControl::SetLongitude(double degrees) {
    longitudeSign_ = degrees < 0 ? -1 : 1;
    // West is entry 0 and east entry 1, the reverse of the other two lists, so a negative
    // longitude selects index 0.
    westEastList_->setCurrentIndex(degrees < 0 ? 0 : 1);
    longitude_ = std::fabs(degrees);
    ShowLongitude();
}

void CQZTLatLonControl::SetHeight(double metres) {
    heightSign_ = metres < 0 ? -1 : 1;
    heightSignList_->setCurrentIndex(metres < 0 ? 1 : 0);
    height_ = std::fabs(metres);
    ShowHeight();
}

double CQZTLatLonControl::GetLatitude() {
    // The result follows the edit's current text read in the list's current format.
    OnLatitudeEdited();
    return latitudeSign_ * latitude_;
}

void CQZTLatLonControl::OnFormatChanged() {
    // Both angles are rewritten from their stored magnitudes in the new format; signs and sign
    // lists are untouched.
    angleFormat_ = static_cast<LatLonText::AngleFormat>(formatList_->currentIndex());
    ShowLatitude();
    ShowLongitude();
}

void CQZTLatLonControl::OnUnitsChanged() {
    heightUnit_ = static_cast<LatLonText::HeightUnit>(unitList_->currentIndex());
    ShowHeight();
}

void CQZTLatLonControl::OnHeightEdited() {
    // height_ is in metres, as GetHeight hands it on, so the text is read in the unit the list
    // shows.
    height_ = LatLonText::ReadHeight(heightEdit_->text().toStdString(), heightUnit_);
}

void CQZTLatLonControl::OnLatitudeEdited() {
    const auto format = static_cast<LatLonText::AngleFormat>(formatList_->currentIndex());
    // The limit bounds the magnitude only; the sign comes from the north/south list.
    latitude_ =
        LatLonText::ReadAngle(latitudeEdit_->text().toStdString(), format, LatLonText::kLatitudeLimit);
}

void CQZTLatLonControl::OnLongitudeEdited() {
    const auto format = static_cast<LatLonText::AngleFormat>(formatList_->currentIndex());
    longitude_ =
        LatLonText::ReadAngle(longitudeEdit_->text().toStdString(), format, LatLonText::kLongitudeLimit);
}

void CQZTLatLonControl::OnNorthSouthChanged() {
    latitudeSign_ = northSouthList_->currentIndex() == 1 ? -1 : 1;
}

// Index 1 is east and gives +1; index 0, west, gives -1.
void CQZTLatLonControl::OnWestEastChanged() { longitudeSign_ = westEastList_->currentIndex() == 1 ? 1 : -1; }

void CQZTLatLonControl::OnHeightSignChanged() { heightSign_ = heightSignList_->currentIndex() == 1 ? -1 : 1; }

void CQZTLatLonControl::ShowLatitude() {
    {
        // Without the blocker, setText would emit textChanged and run OnLatitudeEdited, and the
        // call below would run it a second time.
        const QSignalBlocker blocker(latitudeEdit_);
        latitudeEdit_->setText(QString::fromStdString(
            LatLonText::FormatAngle(latitude_, angleFormat_, LatLonText::kLatitudeDegreeDigits)));
    }
    // Reading the text back makes latitude_ whatever the shown text reads as in the current
    // format.
    OnLatitudeEdited();
}

void CQZTLatLonControl::ShowLongitude() {
    {
        const QSignalBlocker blocker(longitudeEdit_);
        longitudeEdit_->setText(QString::fromStdString(
            LatLonText::FormatAngle(longitude_, angleFormat_, LatLonText::kLongitudeDegreeDigits)));
    }
    OnLongitudeEdited();
}

void CQZTLatLonControl::ShowHeight() {
    {
        const QSignalBlocker blocker(heightEdit_);
        heightEdit_->setText(QString::fromStdString(LatLonText::FormatHeight(height_, heightUnit_)));
    }
    OnHeightEdited();
}
