#pragma once
// The option boxes of a conversion dialog's RINEX form, found by their ids: made with their
// first texts, copied into a RinexFormFields for the checks, the rewritten texts copied back,
// and each option's boxes enabled while its check box is ticked.

#include "logtools/rinex/RinexFormFields.h"
#include "logtools/rinex/qt/RinexFormRows.h"

class QCheckBox;
class QLineEdit;
class QWidget;

using RinexFormRules = bool (*)(RinexFormFields& fields, RinexFormMessages& messages);

struct RinexFormIds {
    int markerName;
    int antennaHeight;
    int leapSeconds;
    int markerPosition;  // check box
    RinexPositionIds position;
    int startTime;  // check box
    int startWeek;
    int startTow;
    int endTime;  // check box
    int endWeek;
    int endTow;
};

class RinexFormBoxes {
  public:
    // The dialog holds the boxes and must outlive this object.
    RinexFormBoxes(QWidget& dialog, const RinexFormIds& ids) : dialog_(dialog), ids_(ids) {}

    // A box or check box on the dialog, named by id.
    QLineEdit* AddEdit(int id) const;
    QCheckBox* AddCheck(int id, const char* text) const;
    QLineEdit* Edit(int id) const;
    QCheckBox* Check(int id) const;
    // Once the boxes are made: marker name "QZT", antenna height "0.750", leap seconds "None" and
    // disabled, and each option's boxes enabled by its check box from now on.
    void ShowDefaults();
    void ShowNoLeapSeconds() const;

    RinexFormFields Read() const;
    // Every box the checks rewrite: all but the marker name.
    void Write(const RinexFormFields& fields) const;
    void EnableByChecks() const;
    // Checks the form by rules, rewrites its boxes and gives the messages for the user.
    bool Validate(RinexFormRules rules, RinexFormMessages& messages) const;

  private:
    QWidget& dialog_;
    RinexFormIds ids_;
};
