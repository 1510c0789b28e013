/*
 * Lets the user enter or fetch an antenna position and datum and hands them to a status dialog
 * that runs the quick start. "Use Current Solution" sends SETPOSITION; the "[SETPOSITION]" reply
 * reaching OnUpdate fills the latitude, longitude and height control. Start reads that control and
 * the datum buttons, requires an open serial or Ethernet input and opens one status dialog sharing
 * the program's session, owned by status_. When that dialog finishes it is released for later
 * deletion, and this dialog hides if the result was Accepted.
 */
#include "receiversetup/qt/CConfigureQJVQuickStartDlg.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "receiversetup/QuickStartPosition.h"
#include "receiversetup/ZephCommandLine.h"
#include "receiversetup/qt/CConfigureQJVQuickStartStatusDlg.h"
#include "message/MessageId.h"
#include "platform/Prompter.h"
#include "platform/qt/DialogControl.h"
#include "widgets/CQZTLatLonControl.h"

CConfigureQJVQuickStartDlg::CConfigureQJVQuickStartDlg(const ReceiverWindowServices& services,
                                                       QuickStartSession& session, QWidget* parent)
    : CConfigureBaseDlg(kTemplateId, services, parent), session_(session) {
    setWindowTitle(QStringLiteral("Helioray QuickStart"));
    AddReplyKeyword("[SETPOSITION]");

    auto* group = new QGroupBox(
        QStringLiteral("Position using International Terrestrial Reference Frame (ITRF)"), this);
    latLon_ = NameControl(new CQZTLatLonControl(group), kLatLon);
    itrf_ = NameControl(new QRadioButton(QStringLiteral("ITRF"), group), kItrf);
    wgs84_ = NameControl(new QRadioButton(QStringLiteral("WGS84"), group), kWgs84);
    // ITRF starts selected; both buttons have the group box as parent, so selecting one clears the
    // other.
    itrf_->setChecked(true);
    auto* datumRow = new QHBoxLayout;
    datumRow->addWidget(new QLabel(QStringLiteral("Select the Datum:"), group));
    datumRow->addWidget(itrf_);
    datumRow->addWidget(wgs84_);
    datumRow->addStretch();
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(latLon_);
    groupLayout->addLayout(datumRow);

    auto* useSolution =
        NameControl(new QPushButton(QStringLiteral("Use Current &Solution"), this), kUseCurrentSolution);
    // Auto-default off keeps Enter on Start, the default button, while this button has focus.
    useSolution->setAutoDefault(false);
    auto* start = NameControl(new QPushButton(QStringLiteral("&Start"), this), kStart);
    start->setDefault(true);
    connect(useSolution, &QPushButton::clicked, this, [this] { OnUseCurrentSolution(); });
    connect(start, &QPushButton::clicked, this, [this] { OnStart(); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(useSolution);
    buttons->addStretch();
    buttons->addWidget(start);
    buttons->addWidget(MakeCloseButton());

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
}

CConfigureQJVQuickStartDlg::~CConfigureQJVQuickStartDlg() = default;

void CConfigureQJVQuickStartDlg::OnUseCurrentSolution() { SendCommand(ZephCommandLine("SETPOSITION")); }

void CConfigureQJVQuickStartDlg::OnUpdate(const ReceiverUpdate& update) {
    // Only SETPOSITION messages are used; a reply that does not parse leaves the entered position
    // unchanged.
    if (update.id != MessageId::kSetPosition) return;
    const std::optional<QuickStartPosition> position = ParseSetPositionReply(std::string(update.Bytes()));
    if (!position) return;
    latLon_->SetLatitude(position->latitude);
    latLon_->SetLongitude(position->longitude);
    latLon_->SetHeight(position->height);
}

void CConfigureQJVQuickStartDlg::OnStart() {
    QuickStartPosition position;
    position.latitude = latLon_->GetLatitude();
    position.longitude = latLon_->GetLongitude();
    position.height = latLon_->GetHeight();
    // With neither datum button checked the datum is empty and is passed on as it is.
    const std::string datum = itrf_->isChecked() ? "ITRF" : wgs84_->isChecked() ? "WGS84" : "";
    // Without an open serial or Ethernet input no status dialog is made; the user gets an error
    // prompt and the dialog stays as it was.
    if (!Link().IsSerialInputOpen() && !Link().IsEthernetInputOpen()) {
        Prompts().Ask("Port is not open!", windowTitle().toStdString(), PromptButtons::Ok, PromptIcon::Error);
        return;
    }
    if (status_) return;  // one run at a time
    // status_ is set back to null only in OnStatusFinished, so a later Start opens a new run only
    // after the previous dialog has finished.
    status_ = std::make_unique<CConfigureQJVQuickStartStatusDlg>(Services(), session_, position, datum, this);
    // The status dialog starts its run when first shown, which open() below brings about.
    connect(status_.get(), &QDialog::finished, this, [this](int result) { OnStatusFinished(result); });
    // Window-modal without a nested event loop: the UI thread keeps running.
    status_->open();
}

// Releasing first empties status_ at once, so StatusDialog returns null and OnStart accepts a new
// run even before the old dialog is deleted.
void CConfigureQJVQuickStartDlg::OnStatusFinished(int result) {
    // The dialog is deleted once its signal has returned.
    status_.release()->deleteLater();
    // Any other result leaves this dialog shown so the user can start again.
    if (result == QDialog::Accepted) hide();
}
