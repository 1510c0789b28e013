/*
 * Runs the radio dialog: one column edits the settings to send, and the other retrieves and shows
 * the radio's status. Each field edit reruns its check from RadioFieldChecks and shows the
 * resulting labels. Each part of the form keeps one flag in flags_, and Send is enabled only while
 * all of them are true. An "[OK]" that mentions RADIO leads to a status request, and each status
 * request starts the RadioStatusWait and a timer. A "[RADIOSTAT]" reply ends the wait and loads
 * its fields into the controls, while the first tick after the time-out appends the no-response
 * text.
 */
#include "receiversetup/qt/CConfigureBrasketRadio.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "receiversetup/RadioFieldChecks.h"
#include "receiversetup/RadioStatus.h"
#include "message/MessageId.h"
#include "platform/Prompter.h"
#include "platform/qt/DialogControl.h"
#include "platform/qt/Latin1Text.h"

namespace {

constexpr const char* kSendFailed =
    "Unable to Retrieve Radio Status data from the receiver. Please check the cables and power to make sure "
    "the receiver is powered-on and connected, and try again.";
constexpr const char* kStandBy = "Stand By for the Radio To Respond with Status";
// Row 0 is a prompt, not a power. SettingsFromControls sends a power only for rows 1 and up, and
// OnStatus selects a row only by exact text match.
constexpr const char* kPowerEntries[] = {"Select...", "100", "200", "500", "1000"};

// Lets a group of choices show none selected, which a plain exclusive group cannot.
void SetChecked(QRadioButton* button, bool checked) {
    button->setAutoExclusive(false);
    button->setChecked(checked);
    button->setAutoExclusive(true);
}

}  // namespace

CConfigureBrasketRadio::CConfigureBrasketRadio(const ReceiverWindowServices& services, const Clock& clock,
                                               QWidget* parent)
    : CConfigureBaseDlg(kTemplateId, services, parent), wait_(clock) {
    setWindowTitle(QStringLiteral("KM-7410 Radio Configuration And Status"));
    AddReplyKeyword("[RADIOSTAT]");
    AddReplyKeyword("[OK]");
    // The timer ticks until the status wait ends.
    m_bAutoStopTimer = false;
    BuildControls();
    // The checks run once on the empty fields, so the range labels and their flags match the
    // fields from the start. UpdateSend then sets Send from all the flags.
    CheckThreshold();
    CheckFrequency();
    CheckNetworkId();
    UpdateSend();
}

void CConfigureBrasketRadio::BuildControls() {
    auto* settings =
        new QGroupBox(QStringLiteral("Set Up Parameters and Send a Command to Configure the Radio"), this);
    auto* grid = new QGridLayout(settings);
    auto label = [settings](int id) { return NameControl(new QLabel(settings), id); };

    on_ = NameControl(new QRadioButton(QStringLiteral("ON"), settings), kRadioOn);
    off_ = NameControl(new QRadioButton(QStringLiteral("OFF"), settings), kRadioOff);
    // These are connected to clicked, which setChecked does not emit, so the SetChecked calls
    // inside SetRadio do not call back into it.
    connect(on_, &QRadioButton::clicked, this, [this] { SetRadio(true); });
    connect(off_, &QRadioButton::clicked, this, [this] { SetRadio(false); });
    auto* onOff = new QHBoxLayout;
    onOff->addWidget(on_);
    onOff->addWidget(off_);
    grid->addWidget(new QLabel(QStringLiteral("RADIO ON,OFF"), settings), 0, 0);
    grid->addLayout(onOff, 0, 1, 1, 2);

    frequency_ = NameControl(new QLineEdit(settings), kFrequency);
    frequencyMin_ = label(kFrequencyMin);
    frequencyMax_ = label(kFrequencyMax);
    connect(frequency_, &QLineEdit::textChanged, this, [this] { CheckFrequency(); });
    grid->addWidget(new QLabel(QStringLiteral("FREQUENCY in MHz"), settings), 1, 0);
    grid->addWidget(frequency_, 1, 1, 1, 2);
    grid->addWidget(frequencyMin_, 2, 1);
    grid->addWidget(frequencyMax_, 2, 2);

    power_ = NameControl(new QListWidget(settings), kPower);
    for (const char* entry : kPowerEntries) power_->addItem(QString::fromLatin1(entry));
    power_->setCurrentRow(0);
    // Six row heights give room for the five entries without the list growing to fill the column.
    power_->setMaximumHeight(power_->sizeHintForRow(0) * 6);
    connect(power_, &QListWidget::currentRowChanged, this, [this](int row) {
        // Any selected row counts, the "Select..." prompt included; the row is -1 only when there
        // is no current row.
        flags_[kPowerFlag] = row >= 0;
        UpdateSend();
    });
    grid->addWidget(new QLabel(QStringLiteral("POWER in mW:"), settings), 3, 0);
    grid->addWidget(power_, 3, 1, 1, 2);

    threshold_ = NameControl(new QLineEdit(settings), kThreshold);
    thresholdMin_ = label(kThresholdMin);
    thresholdMax_ = label(kThresholdMax);
    connect(threshold_, &QLineEdit::textChanged, this, [this] { CheckThreshold(); });
    grid->addWidget(new QLabel(QStringLiteral("RX THRESHOLD in dBm:"), settings), 4, 0);
    grid->addWidget(threshold_, 4, 1, 1, 2);
    grid->addWidget(thresholdMin_, 5, 1);
    grid->addWidget(thresholdMax_, 5, 2);

    networkId_ = NameControl(new QLineEdit(settings), kNetworkId);
    networkIdRange_ = label(kNetworkIdRange);
    connect(networkId_, &QLineEdit::textChanged, this, [this] { CheckNetworkId(); });
    grid->addWidget(new QLabel(QStringLiteral("NETWORK ID:"), settings), 6, 0);
    grid->addWidget(networkId_, 6, 1, 1, 2);
    grid->addWidget(networkIdRange_, 7, 1, 1, 2);

    auto* widthBox = new QGroupBox(QStringLiteral("CHANNEL WIDTH"), settings);
    auto* widthRow = new QHBoxLayout(widthBox);
    width12_5_ = NameControl(new QRadioButton(QStringLiteral("12.5 kHz"), widthBox), kWidth12_5);
    width25_ = NameControl(new QRadioButton(QStringLiteral("25 kHz"), widthBox), kWidth25);
    connect(width12_5_, &QRadioButton::clicked, this, [this] { SetWidth(RadioChannelWidth::k12_5kHz); });
    connect(width25_, &QRadioButton::clicked, this, [this] { SetWidth(RadioChannelWidth::k25kHz); });
    widthRow->addWidget(width12_5_);
    widthRow->addWidget(width25_);
    grid->addWidget(widthBox, 8, 0, 1, 3);

    auto* protocolBox = new QGroupBox(QStringLiteral("PROTOCOL OPTION:"), settings);
    auto* protocolColumn = new QVBoxLayout(protocolBox);
    // The array order must match RadioProtocol, because the loop index i is cast to it when a
    // button is clicked.
    const struct {
        const char* text;
        int id;
    } kProtocols[] = {{"Satel 3AS (0)", kSatel},
                      {"Pacific Crest 4-FSK (1)", kPacificCrest4Fsk},
                      {"Pacific Crest GMSK(2)", kPacificCrestGmsk},
                      {"TRIMTALK GMSK (3)", kTrimtalk}};
    for (int i = 0; i < 4; ++i) {
        protocols_[i] = NameControl(new QRadioButton(QString::fromLatin1(kProtocols[i].text), protocolBox),
                                    kProtocols[i].id);
        connect(protocols_[i], &QRadioButton::clicked, this, [this, i] { SelectProtocol(RadioProtocol(i)); });
        protocolColumn->addWidget(protocols_[i]);
    }
    grid->addWidget(protocolBox, 9, 0, 1, 3);

    send_ = NameControl(new QPushButton(QStringLiteral("Send "), settings), kSend);
    send_->setAutoDefault(false);
    connect(send_, &QPushButton::clicked, this, [this] { OnSend(); });
    grid->addWidget(send_, 10, 2);

    auto* statusBox =
        new QGroupBox(QStringLiteral("Send a Request to Retrieve the Parameters from the Radio"), this);
    auto* statusGrid = new QGridLayout(statusBox);
    auto* retrieve = NameControl(new QPushButton(QStringLiteral("Retrieve"), statusBox), kRetrieve);
    retrieve->setAutoDefault(false);
    connect(retrieve, &QPushButton::clicked, this, [this] { OnRetrieve(); });
    softwareVersion_ = NameControl(new QLineEdit(statusBox), kSoftwareVersion);
    serialNumber_ = NameControl(new QLineEdit(statusBox), kSerialNumber);
    softwareVersion_->setReadOnly(true);
    serialNumber_->setReadOnly(true);
    status_ = NameControl(new QPlainTextEdit(statusBox), kStatusText);
    status_->setReadOnly(true);
    statusGrid->addWidget(retrieve, 0, 0);
    statusGrid->addWidget(new QLabel(QStringLiteral("Software Version: "), statusBox), 1, 0);
    statusGrid->addWidget(softwareVersion_, 1, 1);
    statusGrid->addWidget(new QLabel(QStringLiteral("Serial Number: "), statusBox), 2, 0);
    statusGrid->addWidget(serialNumber_, 2, 1);
    statusGrid->addWidget(status_, 3, 0, 1, 2);

    auto* columns = new QHBoxLayout;
    columns->addWidget(settings);
    columns->addWidget(statusBox, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(MakeCloseButton(), 0, Qt::AlignRight);
    // Wide enough for the group captions and the range labels.
    setMinimumWidth(kMinimumWidth);
}

// Send needs every flag in flags_ to be set, so the first false one disables it.
bool CConfigureBrasketRadio::CanSend() const {
    for (bool flag : flags_)
        if (!flag) return false;
    return true;
}

void CConfigureBrasketRadio::UpdateSend() { send_->setEnabled(CanSend()); }

// Both labels are rewritten each time, so an empty secondLabel clears the Max text.
void CConfigureBrasketRadio::ShowCheck(const RadioFieldCheck& check, QLabel* first, QLabel* second) {
    first->setText(Latin1Text(check.firstLabel));
    second->setText(Latin1Text(check.secondLabel));
}

void CConfigureBrasketRadio::CheckFrequency() {
    const RadioFieldCheck check = CheckRadioFrequency(frequency_->text().toStdString());
    flags_[kFrequencyFlag] = check.valid;
    ShowCheck(check, frequencyMin_, frequencyMax_);
    UpdateSend();
}

void CConfigureBrasketRadio::CheckThreshold() {
    const RadioFieldCheck check = CheckRadioThreshold(threshold_->text().toStdString());
    flags_[kThresholdFlag] = check.valid;
    ShowCheck(check, thresholdMin_, thresholdMax_);
    UpdateSend();
}

// The network id has a single label, and its range depends on the chosen protocol, so
// SelectProtocol also reruns this check. For example, "300" passes with Satel 3AS (limit 4090) but
// fails once a Pacific Crest protocol (limit 255) is chosen.
void CConfigureBrasketRadio::CheckNetworkId() {
    const RadioFieldCheck check = CheckRadioNetworkId(networkId_->text().toStdString(), SelectedProtocol());
    flags_[kNetworkIdFlag] = check.valid;
    networkIdRange_->setText(Latin1Text(check.firstLabel));
    UpdateSend();
}

// Checks exactly one of ON and OFF and marks that choice as made. OnStatus calls it too, so a
// status reply sets these buttons.
void CConfigureBrasketRadio::SetRadio(bool on) {
    SetChecked(on_, on);
    SetChecked(off_, !on);
    flags_[kOnOffFlag] = true;
    UpdateSend();
}

// With kNone both buttons are cleared, yet the width still counts as chosen, and
// SettingsFromControls then passes kNone on.
void CConfigureBrasketRadio::SetWidth(RadioChannelWidth width) {
    SetChecked(width12_5_, width == RadioChannelWidth::k12_5kHz);
    SetChecked(width25_, width == RadioChannelWidth::k25kHz);
    flags_[kWidthFlag] = true;
    UpdateSend();
}

void CConfigureBrasketRadio::SelectProtocol(RadioProtocol protocol) {
    // kNone is -1 and matches no index, so it clears every protocol button; the flag is set in
    // either case.
    for (int i = 0; i < int(protocols_.size()); ++i) SetChecked(protocols_[i], int(protocol) == i);
    flags_[kProtocolFlag] = true;
    CheckNetworkId();
}

// Returns the index of the first checked button as a RadioProtocol, or kNone while none is
// checked.
RadioProtocol CConfigureBrasketRadio::SelectedProtocol() const {
    for (int i = 0; i < int(protocols_.size()); ++i)
        if (protocols_[i]->isChecked()) return RadioProtocol(i);
    return RadioProtocol::kNone;
}

RadioSettings CConfigureBrasketRadio::SettingsFromControls() const {
    RadioSettings settings;
    settings.on = on_->isChecked();
    settings.frequency = frequency_->text().toStdString();
    // currentRow 0 is the "Select..." prompt, so power stays empty there.
    if (power_->currentRow() > 0) settings.power = power_->currentItem()->text().toStdString();
    settings.threshold = threshold_->text().toStdString();
    settings.networkId = networkId_->text().toStdString();
    settings.width = width12_5_->isChecked() ? RadioChannelWidth::k12_5kHz
                     : width25_->isChecked() ? RadioChannelWidth::k25kHz
                                             : RadioChannelWidth::kNone;
    settings.protocol = SelectedProtocol();
    return settings;
}

void CConfigureBrasketRadio::OnSend() {
    // The command carries the checked numbers; a field that fails its check sends nothing.
    const std::string command = RadioCommand(SettingsFromControls());
    if (command.empty()) {
        // A status reply counts its fields valid; their checks now show which one is not, and
        // Send stays off until it is mended.
        CheckFrequency();
        CheckThreshold();
        CheckNetworkId();
        return;
    }
    if (!SendCommand(command)) {
        ReportSendFailure();
        return;
    }
    // Replaces the whole status text with the sent command followed by the stand-by line.
    SetStatusText(command + kStandBy);
}

// Any earlier timer and wait are ended first, so the five seconds count from this request.
void CConfigureBrasketRadio::OnRetrieve() {
    StopTimer();
    wait_.Stop();
    if (RequestStatus()) SetStatusText(kStandBy);
}

// Used by both Retrieve and the "[OK]" handler. When the send fails, the box is shown and no wait
// starts, so no time-out text follows.
bool CConfigureBrasketRadio::RequestStatus() {
    if (!SendCommand(RadioStatusRequest())) {
        ReportSendFailure();
        return false;
    }
    wait_.Start();
    StartTimer(kTickMs);
    return true;
}

void CConfigureBrasketRadio::ReportSendFailure() {
    Prompts().Ask(kSendFailed, windowTitle().toStdString(), PromptButtons::Ok, PromptIcon::Warning);
}

void CConfigureBrasketRadio::OnTimer(unsigned id) {
    // Ticks from other timers go to the base class.
    if (id != TemplateId()) {
        CConfigureBaseDlg::OnTimer(id);
        return;
    }
    // Expired is true on only one tick after the time-out. With Start at 1000 ms on the clock, a
    // tick at 5999 gives false and one at 6000 gives true, and the wait is then over.
    if (!wait_.Expired()) return;
    StopTimer();
    SetStatusText(AppendStatusText(StatusText(), RadioStatusWait::kNoResponseText));
}

void CConfigureBrasketRadio::OnUpdate(const ReceiverUpdate& update) {
    const std::string line(update.Bytes());
    if (update.id == MessageId::kOk) {
        // Only the acknowledgement of "[RADIO]" asks for the new status.
        if (line.find("RADIO") == std::string::npos) return;
        StopTimer();
        wait_.Stop();
        // A new status request starts the wait again, this time for the reply to the settings just
        // sent.
        RequestStatus();
    } else if (update.id == MessageId::kRadioStatus) {
        // The reply ends the wait before it is read, so a later tick cannot add the no-response
        // text.
        StopTimer();
        wait_.Stop();
        OnStatus(line);
    }
}

// An off reply unchecks ON and checks OFF. Off and no-response replies only append their text and
// leave the other controls as they were.
void CConfigureBrasketRadio::OnStatus(const std::string& line) {
    const RadioStatus status = ParseRadioStatus(line);
    if (status.kind == RadioStatus::Kind::kOff) SetRadio(false);
    if (status.kind != RadioStatus::Kind::kOn) {
        SetStatusText(AppendStatusText(StatusText(), status.text));
        return;
    }
    SetRadio(true);
    const auto& f = status.fields;
    // setText fires textChanged, so CheckFrequency runs and updates its labels. The flag is then
    // set true whatever that check found.
    frequency_->setText(Latin1Text(f[1]));
    flags_[kFrequencyFlag] = true;
    // Only an exact match with a list entry selects it. A value such as "250" leaves the power
    // selection and its flag unchanged.
    const QList<QListWidgetItem*> power = power_->findItems(Latin1Text(f[2]), Qt::MatchExactly);
    if (!power.isEmpty()) {
        power_->setCurrentItem(power.first());
        flags_[kPowerFlag] = true;
    }
    threshold_->setText(Latin1Text(f[3]));
    flags_[kThresholdFlag] = true;
    networkId_->setText(Latin1Text(f[4]));
    flags_[kNetworkIdFlag] = true;
    softwareVersion_->setText(Latin1Text(f[5]));
    serialNumber_->setText(Latin1Text(f[6]));
    // The protocol is applied only when the reply also has a width, since ParseRadioStatus reads
    // it only then; with a protocol but no width the buttons keep their old choice. SelectProtocol
    // reruns the network id check, so after it the id's flag follows that check rather than the
    // true set above.
    if (f[8].empty()) SelectProtocol(RadioProtocol::kNone);
    if (f[7].empty()) {
        SetWidth(RadioChannelWidth::kNone);
    } else {
        SetWidth(status.width);
        if (!f[8].empty()) SelectProtocol(status.protocol);
    }
    SetStatusText(AppendStatusText(StatusText(), status.text));
    // The flags above were written directly, so Send has to be refreshed here.
    UpdateSend();
}

void CConfigureBrasketRadio::SetStatusText(const std::string& text) {
    // The edit shows lines; CR LF pairs become its line breaks.
    QString shown = Latin1Text(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    status_->setPlainText(shown);
}

// Returns the shown text with CR LF line ends, so AppendStatusText joins in the same terms that
// SetStatusText converted from.
std::string CConfigureBrasketRadio::StatusText() const {
    QString text = status_->toPlainText();
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return text.toStdString();
}
