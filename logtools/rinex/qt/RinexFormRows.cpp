#include "logtools/rinex/qt/RinexFormRows.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "platform/qt/DialogControl.h"

namespace {

QLabel* Label(const char* text) { return new QLabel(QString::fromLatin1(text)); }

}  // namespace

QGroupBox* RinexFormRows::MakeOptionsGroup(QWidget& dialog) {
    return new QGroupBox(
        QStringLiteral(
            "Options: (Check the checkbox to enter user option. uncheck it to use values from input file.)"),
        &dialog);
}

QWidget* RinexFormRows::Box(int id) { return NameControl(new QLineEdit(&dialog_), id); }

void RinexFormRows::AddMarkerPosition(const RinexPositionIds& ids) {
    grid_.addWidget(Label("Latitude: "), row_, 0);
    grid_.addWidget(Box(ids.latitudeDegrees), row_, 1);
    grid_.addWidget(Box(ids.latitudeMinutes), row_, 2);
    grid_.addWidget(Box(ids.latitudeSeconds), row_, 3);
    grid_.addWidget(Label("DMS"), row_++, 4);
    grid_.addWidget(Label("Longitude: "), row_, 0);
    grid_.addWidget(Box(ids.longitudeDegrees), row_, 1);
    grid_.addWidget(Box(ids.longitudeMinutes), row_, 2);
    grid_.addWidget(Box(ids.longitudeSeconds), row_++, 3);
    grid_.addWidget(Label("Height: "), row_, 0);
    grid_.addWidget(Box(ids.height), row_, 1);
    grid_.addWidget(Label("Meters"), row_++, 2);
}

void RinexFormRows::AddTime(QCheckBox* check, int weekId, const char* towLabel, int towId,
                            const char* unitLabel) {
    grid_.addWidget(check, row_, 0);
    grid_.addWidget(Label("Week: "), row_, 1);
    grid_.addWidget(Box(weekId), row_, 2);
    grid_.addWidget(Label(towLabel), row_, 3);
    grid_.addWidget(Box(towId), row_, 4);
    if (unitLabel != nullptr) grid_.addWidget(Label(unitLabel), row_, 5);
    ++row_;
}
