/*
 * Builds the battery dialog and fills it from two replies. The "[PWALARMLVL]" text is parsed here
 * into the threshold fields, while for "[BATSTAT]" the dialog reads the battery state the model
 * has already stored. Each status fills the source voltage, both battery groups and the status
 * line, and passes each battery's verdict state to the status panes. A request goes out only when
 * the user presses Request Battery Status.
 */
#include "receiversetup/qt/CConfigureBrasketBattery.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "frameapi/StatusPanes.h"
#include "message/MessageId.h"
#include "platform/Prompter.h"
#include "platform/qt/DialogControl.h"
#include "platform/qt/Latin1Text.h"

namespace {

constexpr const char* kRequestFailed =
    "Unable to Retrieve Battery Status data from the receiver. Please check the cables and power to make "
    "sure "
    "the receiver is powered-on and connected, and try again.";
// Before the first status the bars run 0 to 100.
constexpr int kInitialBarRange = 100;

}  // namespace

CConfigureBrasketBattery::CConfigureBrasketBattery(const ReceiverWindowServices& services, StatusPanes& panes,
                                                   QWidget* parent)
    : CConfigureBaseDlg(kTemplateId, services, parent), panes_(panes) {
    setWindowTitle(QStringLiteral("KM-7410 Battery Configuration And Status"));
    AddReplyKeyword("[BATSTAT]");
    AddReplyKeyword("[PWALARMLVL]");
    // No request runs on a timer: the dialog shows whatever arrives.
    m_bAutoStopTimer = false;

    auto* sourceGroup = new QGroupBox(QStringLiteral("Power Source"), this);
    auto* sourceForm = new QFormLayout(sourceGroup);
    // Starts as the plain caption. ShowStatus replaces it only when a reply carries a power source
    // sentence, and otherwise leaves the last one shown.
    powerSource_ = NameControl(new QLabel(QStringLiteral("Voltage "), sourceGroup), kPowerSource);
    sourceVoltage_ = MakeField(kSourceVoltage);
    sourceForm->addRow(powerSource_);
    sourceForm->addRow(QStringLiteral("Source Voltage: "), sourceVoltage_);

    // MakeBatteryGroup fills battery1_ and battery2_ through the reference, so these members point
    // at the new widgets once these calls return.
    QWidget* group1 = MakeBatteryGroup(QStringLiteral("Battery 1 Status"), battery1_, kBattery1Voltage,
                                       kBattery1Temperature, kBattery1Bar, kBattery1Verdict);
    QWidget* group2 = MakeBatteryGroup(QStringLiteral("Battery 2 Status"), battery2_, kBattery2Voltage,
                                       kBattery2Temperature, kBattery2Bar, kBattery2Verdict);
    statusLine_ = MakeField(kStatusLine);

    auto* thresholdGroup = new QGroupBox(QStringLiteral("Voltage Thresholds"), this);
    auto* thresholdForm = new QFormLayout(thresholdGroup);
    lowThreshold_ = MakeField(kLowThreshold);
    normalThreshold_ = MakeField(kNormalThreshold);
    highThreshold_ = MakeField(kHighThreshold);
    thresholdLine_ = MakeField(kThresholdLine);
    thresholdForm->addRow(QStringLiteral("Low Temperature (< 12 C) Voltage Threshold: "), lowThreshold_);
    thresholdForm->addRow(QStringLiteral("Nornmal Temperature (12 - 33 C) Voltage Threshold: "),
                          normalThreshold_);
    thresholdForm->addRow(QStringLiteral("High Temperature ( > 33 C) Voltage Threshold: "), highThreshold_);
    thresholdForm->addRow(thresholdLine_);

    auto* request =
        NameControl(new QPushButton(QStringLiteral("Request Battery Status"), this), kRequestStatus);
    request->setAutoDefault(false);
    connect(request, &QPushButton::clicked, this, [this] { OnRequestStatus(); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(request);
    buttons->addStretch();
    buttons->addWidget(MakeCloseButton());

    auto* batteries = new QHBoxLayout;
    batteries->addWidget(group1);
    batteries->addWidget(group2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sourceGroup);
    layout->addLayout(batteries);
    layout->addWidget(statusLine_);
    layout->addWidget(thresholdGroup);
    layout->addLayout(buttons);
    // Wide enough for the verdict sentences.
    setMinimumWidth(kMinimumWidth);
}

// Every value the dialog shows goes in a read-only line edit named with its control id.
QLineEdit* CConfigureBrasketBattery::MakeField(int id) {
    auto* field = NameControl(new QLineEdit(this), id);
    field->setReadOnly(true);
    return field;
}

// Lays out one battery: voltage, temperature, a bar captioned -40 and +75 at its ends, and the
// verdict line. The bar starts empty on the 0 to kInitialBarRange scale until the first status
// sets its real range.
QWidget* CConfigureBrasketBattery::MakeBatteryGroup(const QString& title, BatteryControls& controls,
                                                    int voltageId, int temperatureId, int barId,
                                                    int verdictId) {
    auto* group = new QGroupBox(title, this);
    auto* form = new QFormLayout(group);
    controls.voltage = MakeField(voltageId);
    controls.temperature = MakeField(temperatureId);
    controls.bar = NameControl(new QProgressBar(group), barId);
    controls.bar->setRange(0, kInitialBarRange);
    controls.bar->setValue(0);
    // The bar shows no percentage text; only its length shows the reading.
    controls.bar->setTextVisible(false);
    controls.verdict = MakeField(verdictId);
    auto* barRow = new QHBoxLayout;
    barRow->addWidget(new QLabel(QStringLiteral("-40:"), group));
    barRow->addWidget(controls.bar);
    barRow->addWidget(new QLabel(QStringLiteral(":+75"), group));
    form->addRow(QStringLiteral("Voltage "), controls.voltage);
    form->addRow(QStringLiteral("Temperature: "), controls.temperature);
    form->addRow(barRow);
    form->addRow(controls.verdict);
    return group;
}

// Nothing more happens here on success, because the answer arrives later through OnUpdate.
void CConfigureBrasketBattery::OnRequestStatus() {
    if (SendCommand(BatteryStatusRequest())) return;
    Prompts().Ask(kRequestFailed, windowTitle().toStdString(), PromptButtons::Ok, PromptIcon::Warning);
}

void CConfigureBrasketBattery::OnUpdate(const ReceiverUpdate& update) {
    if (update.id == MessageId::kPowerAlarmLevel) {
        // The thresholds reply is parsed straight from its bytes. Updates with other ids fall
        // through and change nothing.
        ShowThresholds(ParseBatteryThresholds(std::string(update.Bytes())));
    } else if (update.id == MessageId::kBatteryStatus) {
        // The model read the reply into its state before telling the dialog.
        ShowStatus(BatteryStatusOf(Services().model.State().battery));
    }
}

void CConfigureBrasketBattery::ShowThresholds(const BatteryThresholdsReply& reply) {
    lowThreshold_->setText(Latin1Text(reply.lowTemperature));
    normalThreshold_->setText(Latin1Text(reply.normalTemperature));
    highThreshold_->setText(Latin1Text(reply.highTemperature));
    thresholdLine_->setText(Latin1Text(reply.line));
}

// Both batteries are shown the same way, and their verdict states go to the main frame's panes so
// that the panes match the dialog.
void CConfigureBrasketBattery::ShowStatus(const BatteryStatusReply& reply) {
    sourceVoltage_->setText(Latin1Text(reply.sourceVoltage));
    ShowBattery(battery1_, reply.battery1);
    ShowBattery(battery2_, reply.battery2);
    panes_.SetBattery1Status(reply.battery1.verdict.state);
    panes_.SetBattery2Status(reply.battery2.verdict.state);
    statusLine_->setText(Latin1Text(reply.line));
    if (reply.powerSourceSentence) powerSource_->setText(Latin1Text(*reply.powerSourceSentence));
}

// Each reading switches the bar from its initial scale to 0 to kTemperatureBarRange before placing
// barPosition, so barPosition is read on that scale. The grey chunk style is set again on every
// reading.
void CConfigureBrasketBattery::ShowBattery(const BatteryControls& controls, const BatteryReading& reading) {
    controls.voltage->setText(Latin1Text(reading.voltage));
    controls.temperature->setText(Latin1Text(reading.temperature));
    controls.verdict->setText(Latin1Text(reading.verdict.sentence));
    controls.bar->setRange(0, kTemperatureBarRange);
    controls.bar->setValue(reading.barPosition);
    controls.bar->setStyleSheet(
        QStringLiteral("QProgressBar::chunk { background-color: rgb(128,128,128); }"));
}
