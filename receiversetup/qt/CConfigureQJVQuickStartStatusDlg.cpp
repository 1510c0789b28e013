/*
 * Shows one quick start of the shared session: a read-only status line, a 0 to 100 progress bar
 * and Cancel, Reset and Close buttons that only forward to the session. The dialog registers as a
 * session observer when built and unregisters when destroyed, so each state the session reports
 * updates the controls through OnQuickStartState. The first non-spontaneous show starts the run
 * with the position and datum it was given. Escape cancels instead of closing, and the dialog ends
 * itself with Rejected once its started run reports it is no longer running.
 */
#include "receiversetup/qt/CConfigureQJVQuickStartStatusDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "platform/qt/DialogControl.h"
#include "platform/qt/Latin1Text.h"

namespace {
// With auto-default off, a focused button does not become the dialog's default and Enter does not
// press it.
QPushButton* MakeButton(const char* text, int id, QWidget* parent) {
    auto* button = NameControl(new QPushButton(QString::fromLatin1(text), parent), id);
    button->setAutoDefault(false);
    return button;
}
}  // namespace

CConfigureQJVQuickStartStatusDlg::CConfigureQJVQuickStartStatusDlg(const ReceiverWindowServices& services,
                                                                   QuickStartSession& session,
                                                                   const QuickStartPosition& position,
                                                                   const std::string& datum, QWidget* parent)
    : CConfigureBaseDlg(kTemplateId, services, parent),
      session_(session),
      position_(position),
      datum_(datum) {
    setWindowTitle(QStringLiteral("Helioray QuickStart Status"));

    status_ = NameControl(new QLineEdit(this), kStatus);
    status_->setReadOnly(true);
    progress_ = NameControl(new QProgressBar(this), kProgress);
    progress_->setRange(0, 100);
    progress_->setValue(0);
    auto* cancel = MakeButton("&Cancel", kCancel, this);
    auto* reset = MakeButton("&Reset", kReset, this);
    close_ = MakeButton("&Close", kClose, this);
    // Close stays disabled until a reported state sets closeEnabled.
    close_->setEnabled(false);
    connect(cancel, &QPushButton::clicked, this, [this] { session_.Cancel(); });
    connect(reset, &QPushButton::clicked, this, [this] { session_.Reset(); });
    connect(close_, &QPushButton::clicked, this, [this] { session_.Close(); });

    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(new QLabel(QStringLiteral("Current Status: "), this));
    statusRow->addWidget(status_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cancel);
    buttons->addWidget(reset);
    buttons->addStretch();
    buttons->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(statusRow);
    layout->addWidget(progress_);
    layout->addLayout(buttons);
    setModal(true);
    session_.AddObserver(this);
}

CConfigureQJVQuickStartStatusDlg::~CConfigureQJVQuickStartStatusDlg() { session_.RemoveObserver(this); }

void CConfigureQJVQuickStartStatusDlg::showEvent(QShowEvent* event) {
    CConfigureBaseDlg::showEvent(event);
    // Spontaneous shows come from the window system, such as un-minimising; with started_, a
    // second show never starts another run.
    if (event->spontaneous() || started_) return;
    started_ = true;
    session_.Start(position_, datum_);
}

// The dialog stays open after a cancel; it closes only when the session reports the run has
// stopped.
void CConfigureQJVQuickStartStatusDlg::reject() { session_.Cancel(); }

void CConfigureQJVQuickStartStatusDlg::OnQuickStartState(const QuickStartState& state) {
    status_->setText(Latin1Text(state.status));
    progress_->setValue(state.progress);
    close_->setEnabled(state.closeEnabled);
    // States reported before this dialog started its run do not close it. done is called directly,
    // so the overridden reject, which only cancels, is not involved, and finished reaches the
    // quick-start dialog.
    if (started_ && !state.running) QDialog::done(QDialog::Rejected);
}
