#pragma once
// The option boxes of a conversion dialog's RINEX form, found by their ids: copied into a
// RinexFormFields for the checks, the rewritten texts copied back, and each option's boxes
// enabled while its check box is ticked.

#include "logtools/rinex/RinexFormFields.h"
#include "logtools/rinex/qt/RinexFormRows.h"

class QCheckBox;
class QLineEdit;
class QWidget;

struct RinexFormIds {
    int markerName;
    int antennaHeight;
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
    RinexFormBoxes(const QWidget& dialog, const RinexFormIds& ids) : dialog_(dialog), ids_(ids) {}

    RinexFormFields Read() const;
    // Every box the checks rewrite: all but the marker name.
    void Write(const RinexFormFields& fields) const;
    void EnableByChecks() const;

  private:
    QLineEdit* Edit(int id) const;
    QCheckBox* Check(int id) const;

    const QWidget& dialog_;
    RinexFormIds ids_;
};
