#pragma once
// The two lists both conversion dialogs offer: the output interval in seconds (or the log's own)
// and the antenna type. Each starts with nothing chosen; the job takes what is chosen.

#include "logtools/rinex/RinexTypes.h"

class QComboBox;
class QWidget;

class RinexChoiceBoxes {
  public:
    // A list named by id on parent.
    static QComboBox* MakeIntervalBox(QWidget& parent, int id);
    static QComboBox* MakeAntennaBox(QWidget& parent, int id);
    // The job's interval (none chosen, or the log's own, keeps the log's interval) and antenna
    // type (none chosen: the default antenna).
    static void ReadInto(const QComboBox& interval, const QComboBox& antenna, RinexJobParams& job);
};
