#include "logtools/rinex/qt/RinexFormBoxes.h"

#include <QCheckBox>
#include <QLineEdit>
#include <string>
#include <utility>

#include "platform/qt/DialogControl.h"

QLineEdit* RinexFormBoxes::AddEdit(int id) const { return NameControl(new QLineEdit(&dialog_), id); }

QCheckBox* RinexFormBoxes::AddCheck(int id, const char* text) const {
    return NameControl(new QCheckBox(QString::fromLatin1(text), &dialog_), id);
}

QLineEdit* RinexFormBoxes::Edit(int id) const { return FindControl<QLineEdit>(dialog_, id); }

QCheckBox* RinexFormBoxes::Check(int id) const { return FindControl<QCheckBox>(dialog_, id); }

void RinexFormBoxes::ShowDefaults() {
    Edit(ids_.markerName)->setText(QStringLiteral("QZT"));
    Edit(ids_.antennaHeight)->setText(QStringLiteral("0.750"));
    ShowNoLeapSeconds();
    Edit(ids_.leapSeconds)->setEnabled(false);
    for (int id : {ids_.markerPosition, ids_.startTime, ids_.endTime})
        QObject::connect(Check(id), &QCheckBox::toggled, &dialog_, [this] { EnableByChecks(); });
}

void RinexFormBoxes::ShowNoLeapSeconds() const { Edit(ids_.leapSeconds)->setText(QStringLiteral("None")); }

RinexFormFields RinexFormBoxes::Read() const {
    const auto text = [this](int id) { return Edit(id)->text().toStdString(); };
    const RinexPositionIds& p = ids_.position;
    RinexFormFields f;
    f.markerName = text(ids_.markerName);
    f.antennaHeight = text(ids_.antennaHeight);
    f.markerPosition = Check(ids_.markerPosition)->isChecked();
    f.latitudeDegrees = text(p.latitudeDegrees);
    f.latitudeMinutes = text(p.latitudeMinutes);
    f.latitudeSeconds = text(p.latitudeSeconds);
    f.longitudeDegrees = text(p.longitudeDegrees);
    f.longitudeMinutes = text(p.longitudeMinutes);
    f.longitudeSeconds = text(p.longitudeSeconds);
    f.height = text(p.height);
    f.startTime = Check(ids_.startTime)->isChecked();
    f.startWeek = text(ids_.startWeek);
    f.startTow = text(ids_.startTow);
    f.endTime = Check(ids_.endTime)->isChecked();
    f.endWeek = text(ids_.endWeek);
    f.endTow = text(ids_.endTow);
    return f;
}

void RinexFormBoxes::Write(const RinexFormFields& f) const {
    const RinexPositionIds& p = ids_.position;
    const std::pair<int, const std::string*> boxes[] = {{ids_.antennaHeight, &f.antennaHeight},
                                                        {p.latitudeDegrees, &f.latitudeDegrees},
                                                        {p.latitudeMinutes, &f.latitudeMinutes},
                                                        {p.latitudeSeconds, &f.latitudeSeconds},
                                                        {p.longitudeDegrees, &f.longitudeDegrees},
                                                        {p.longitudeMinutes, &f.longitudeMinutes},
                                                        {p.longitudeSeconds, &f.longitudeSeconds},
                                                        {p.height, &f.height},
                                                        {ids_.startWeek, &f.startWeek},
                                                        {ids_.startTow, &f.startTow},
                                                        {ids_.endWeek, &f.endWeek},
                                                        {ids_.endTow, &f.endTow}};
    for (const auto& [id, text] : boxes) Edit(id)->setText(QString::fromStdString(*text));
}

void RinexFormBoxes::EnableByChecks() const {
    const RinexPositionIds& p = ids_.position;
    const bool position = Check(ids_.markerPosition)->isChecked();
    for (int id : {p.latitudeDegrees, p.latitudeMinutes, p.latitudeSeconds, p.longitudeDegrees,
                   p.longitudeMinutes, p.longitudeSeconds, p.height})
        Edit(id)->setEnabled(position);
    for (int id : {ids_.startWeek, ids_.startTow}) Edit(id)->setEnabled(Check(ids_.startTime)->isChecked());
    for (int id : {ids_.endWeek, ids_.endTow}) Edit(id)->setEnabled(Check(ids_.endTime)->isChecked());
}

bool RinexFormBoxes::Validate(RinexFormRules rules, RinexFormMessages& messages) const {
    RinexFormFields fields = Read();
    const bool valid = rules(fields, messages);
    Write(fields);
    return valid;
}
