/*
 * Builds a dialog with one ON/OFF radio pair per differential correction source, in the kRows
 * order RTCM, SBAS, Helioray, and sends or reads their states. ApplyModes sends one command per
 * row from the ON buttons. RetrieveModes clears every pair and sends a query; each "[PRDGPSMODE]"
 * reply that parses then sets the row it names through OnUpdate. Accepting the dialog applies the
 * modes before it closes.
 */
#include "receiversetup/qt/CConfigureNavModeDlg.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/qt/DialogControl.h"

namespace {

// Label text and control ids for one grid row; a row's index in kRows is also its index in pairs_
// and the row number passed to the commands.
struct RowLook {
    const char* label;
    int onId;
    int offId;
};
constexpr RowLook kRows[kDiffSourceCount] = {
    {"RTCM Code :", CConfigureNavModeDlg::kRtcmOn, CConfigureNavModeDlg::kRtcmOff},
    {"SBAS :", CConfigureNavModeDlg::kSbasOn, CConfigureNavModeDlg::kSbasOff},
    {"Helioray :", CConfigureNavModeDlg::kHelioOn, CConfigureNavModeDlg::kHelioOff},
};

// Lets a pair show neither button selected, which a plain exclusive group cannot.
void SetChecked(QRadioButton* button, bool checked) {
    // Qt will not uncheck the checked button of an auto-exclusive set, so exclusion is off for the
    // one call; this lets RetrieveModes leave both buttons of a pair clear.
    button->setAutoExclusive(false);
    button->setChecked(checked);
    button->setAutoExclusive(true);
}

}  // namespace

CConfigureNavModeDlg::CConfigureNavModeDlg(const ReceiverWindowServices& services, QWidget* parent)
    : CConfigureBaseDlg(kTemplateId, services, parent) {
    setWindowTitle(QStringLiteral("Set Navigation Modes"));
    AddReplyKeyword("[PRDGPSMODE]");
    auto* grid = new QGridLayout;
    for (int row = 0; row < kDiffSourceCount; ++row) {
        // Each pair sits in its own widget so the rows do not exclude one another.
        auto* pairBox = new QWidget(this);
        auto* pairRow = new QHBoxLayout(pairBox);
        // Zero margins keep the nested pair aligned with the label in the grid's first column.
        pairRow->setContentsMargins(0, 0, 0, 0);
        pairs_[row].on = NameControl(new QRadioButton(QStringLiteral("ON"), pairBox), kRows[row].onId);
        pairs_[row].off = NameControl(new QRadioButton(QStringLiteral("OFF"), pairBox), kRows[row].offId);
        pairRow->addWidget(pairs_[row].on);
        pairRow->addWidget(pairs_[row].off);
        grid->addWidget(new QLabel(QString::fromLatin1(kRows[row].label), this), row, 0);
        grid->addWidget(pairBox, row, 1);
    }
    auto* apply =
        NameControl(new QPushButton(QStringLiteral("&Apply Changes to the Receiver"), this), kApply);
    auto* retrieve =
        NameControl(new QPushButton(QStringLiteral("&Retrieve Settings From the Receiver"), this), kRetrieve);
    // With auto-default off, a focused Apply or Retrieve button does not take over Enter, which
    // stays with the Close button made default below.
    apply->setAutoDefault(false);
    retrieve->setAutoDefault(false);
    connect(apply, &QPushButton::clicked, this, [this] { ApplyModes(); });
    connect(retrieve, &QPushButton::clicked, this, [this] { RetrieveModes(); });
    auto* close = qobject_cast<QPushButton*>(MakeCloseButton());
    close->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(apply);
    layout->addWidget(retrieve);
    layout->addWidget(close);
}

// A pair with neither button checked, as after RetrieveModes with no reply yet, is sent as OFF.
void CConfigureNavModeDlg::ApplyModes() {
    // Every row is sent, whatever became of the one before.
    for (int row = 0; row < kDiffSourceCount; ++row)
        SendCommand(NavigationModeCommand(row, pairs_[row].on->isChecked()));
}

// Clearing first means a source the receiver does not report stays blank instead of showing its
// earlier state.
void CConfigureNavModeDlg::RetrieveModes() {
    for (const ButtonPair& pair : pairs_) {
        SetChecked(pair.on, false);
        SetChecked(pair.off, false);
    }
    SendCommand(NavigationModeQuery());
}

// Each reply that parses sets one row; one that ParseNavigationModeReply rejects leaves every row
// as it was.
void CConfigureNavModeDlg::OnUpdate(const ReceiverUpdate& update) {
    const std::optional<NavigationModeReply> reply =
        ParseNavigationModeReply(std::string(update.name), std::string(update.Bytes()));
    if (reply) SetRow(pairs_[reply->row], reply->on);
}

// Accepting sends the current states before the base class closes the dialog.
void CConfigureNavModeDlg::accept() {
    ApplyModes();
    CConfigureBaseDlg::accept();
}

// Both buttons are set, so a pair that started with neither checked ends with exactly one.
void CConfigureNavModeDlg::SetRow(const ButtonPair& pair, bool on) {
    SetChecked(pair.on, on);
    SetChecked(pair.off, !on);
}
