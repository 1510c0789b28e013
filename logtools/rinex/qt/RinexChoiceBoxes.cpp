#include "logtools/rinex/qt/RinexChoiceBoxes.h"

#include <QComboBox>
#include <cstdint>
#include <string>

#include "logtools/rinex/RinexAntennaTypes.h"
#include "logtools/rinex/RinexFormNumbers.h"
#include "platform/qt/DialogControl.h"

namespace {

constexpr const char* kIntervals[] = {"1", "2", "5", "10", "15", "30", "Original Output Interval"};
constexpr int kSecondsIntervals = 6;
constexpr size_t kMaxAntennaType = 20;

}  // namespace

QComboBox* RinexChoiceBoxes::MakeIntervalBox(QWidget& parent, int id) {
    auto* box = NameControl(new QComboBox(&parent), id);
    for (const char* interval : kIntervals) box->addItem(QString::fromLatin1(interval));
    box->setCurrentIndex(-1);
    return box;
}

QComboBox* RinexChoiceBoxes::MakeAntennaBox(QWidget& parent, int id) {
    auto* box = NameControl(new QComboBox(&parent), id);
    for (const char* type : RinexAntennaTypes()) box->addItem(QString::fromLatin1(type));
    box->setCurrentIndex(-1);
    return box;
}

void RinexChoiceBoxes::ReadInto(const QComboBox& interval, const QComboBox& antenna, RinexJobParams& job) {
    job.useDefaultAntenna = antenna.currentIndex() < 0;
    if (!job.useDefaultAntenna)
        job.antennaType = antenna.currentText().toStdString().substr(0, kMaxAntennaType);
    const int chosen = interval.currentIndex();
    job.intervalSet = chosen >= 0 && chosen < kSecondsIntervals;
    if (job.intervalSet) job.interval = uint32_t(ReadFormInt(interval.currentText().toStdString()));
}
