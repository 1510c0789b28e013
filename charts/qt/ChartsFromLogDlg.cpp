/*
 * Lets the user pick a receiver log, reads it on a worker into a fresh ReceiverHistory, and on
 * success hands that history to the chart source in place of the live one. Read creates the
 * history and starts the job, then keeps ownership in reading_. A non-null reading_ is what
 * IsReading and UpdateButtons treat as "a read is under way". The job reports back through the
 * WorkerReporter overrides. OnFinished takes reading_ back out and either passes it to the source
 * or drops it.
 */
#include "charts/qt/ChartsFromLogDlg.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <utility>

#include "history/HistoryFromLog.h"

// Widgets are created without parents and become the dialog's children once the layout is
// installed. worker_ gets the router and the dialog itself as the reporter for its callbacks.
ChartsFromLogDlg::ChartsFromLogDlg(MessageRouter& router, ChartHistorySource& source, QWidget* parent)
    : QDialog(parent),
      source_(source),
      path_(new QLineEdit),
      read_(new QPushButton(QStringLiteral("Read"))),
      stop_(new QPushButton(QStringLiteral("Stop"))),
      live_(new QPushButton(QStringLiteral("Back to Live"))),
      progress_(new QProgressBar),
      status_(new QLabel),
      worker_(router, *this) {
    setWindowTitle(QStringLiteral("Charts from a Log File"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Log file:")), 0, 0);
    layout->addWidget(path_, 0, 1);
    auto* browse = new QPushButton(QStringLiteral("Browse..."));
    layout->addWidget(browse, 0, 2);
    layout->addWidget(progress_, 1, 0, 1, 3);
    status_->setTextFormat(Qt::PlainText);
    status_->setWordWrap(true);
    layout->addWidget(status_, 2, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // The stretch added first pushes Read, Stop, Back to Live and Close to the right edge.
    for (QPushButton* button : {read_, stop_, live_}) buttons->addWidget(button);
    auto* close = new QPushButton(QStringLiteral("Close"));
    buttons->addWidget(close);
    layout->addLayout(buttons, 3, 0, 1, 3);
    path_->setMinimumWidth(320);
    progress_->setRange(0, 100);
    progress_->setValue(0);
    status_->setText(QStringLiteral("The charts show the live receiver."));
    connect(browse, &QPushButton::clicked, this, &ChartsFromLogDlg::Browse);
    connect(read_, &QPushButton::clicked, this, [this] { Read(path_->text()); });
    // Stop leaves reading_ alone, so the buttons stay in reading state until OnFinished reports
    // the end.
    connect(stop_, &QPushButton::clicked, this, [this] { worker_.Cancel(); });
    connect(live_, &QPushButton::clicked, this, [this] {
        source_.ShowLive();
        status_->setText(QStringLiteral("The charts show the live receiver."));
        UpdateButtons();
    });
    // Close only hides the dialog, so a read under way goes on and its result still reaches the
    // charts.
    connect(close, &QPushButton::clicked, this, &QDialog::hide);
    UpdateButtons();
}

// The body runs before any member is destroyed, so the job stops while the history it writes into
// still exists.
ChartsFromLogDlg::~ChartsFromLogDlg() { worker_.Stop(); }

bool ChartsFromLogDlg::Read(const QString& path) {
    if (path.isEmpty()) return false;
    // A read under way is stopped before reading_ is replaced below.
    if (IsReading()) worker_.Stop();
    path_->setText(path);
    auto history = std::make_unique<ReceiverHistory>();
    // The job writes through this raw pointer while reading_ owns the history; if Start fails, the
    // unique_ptr frees it on return.
    ReceiverHistory* target = history.get();
    const std::string file = path.toStdString();
    const bool started = worker_.Start([file, target](const Event& stop, WorkerReporter& reporter) {
        // Repeated percents are dropped: fractions 0.501 and 0.509 both truncate to 50, so only
        // the first is reported, and 0.999 reports 99.
        int shown = -1;
        HistoryLogHooks hooks;
        hooks.progress = [&](double fraction) {
            const int percent = int(fraction * 100);
            if (percent == shown) return;
            shown = percent;
            reporter.OnProgress(percent);
        };
        hooks.stopAsked = [&stop] { return stop.IsSet(); };
        std::string error;
        const bool ok = HistoryFromLog(file, *target, hooks, error);
        reporter.OnFinished(ok, error);
    });
    if (!started) {
        status_->setText(QStringLiteral("The file could not be read: no worker thread."));
        return false;
    }
    // Ownership moves only after the job has started, which turns IsReading true.
    reading_ = std::move(history);
    readingName_ = QFileInfo(path).fileName();
    progress_->setValue(0);
    status_->setText(QStringLiteral("Reading %1...").arg(readingName_));
    UpdateButtons();
    return true;
}

QString ChartsFromLogDlg::StatusText() const { return status_->text(); }

int ChartsFromLogDlg::Progress() const { return progress_->value(); }

void ChartsFromLogDlg::OnProgress(int percent) { progress_->setValue(percent); }

void ChartsFromLogDlg::OnStatus(const std::string& text) { status_->setText(QString::fromStdString(text)); }

void ChartsFromLogDlg::OnFinished(bool ok, const std::string& text) {
    // reading_ is emptied first so UpdateButtons sees no read under way; on failure the history is
    // freed when this returns.
    std::unique_ptr<ReceiverHistory> history = std::move(reading_);
    if (ok && history) {
        progress_->setValue(100);
        // The source takes the history; UpdateButtons then asks the source whether it is live to
        // enable Back to Live.
        source_.ShowFile(std::move(history), readingName_.toStdString());
        status_->setText(QStringLiteral("The charts show %1.").arg(readingName_));
    } else {
        status_->setText(QStringLiteral("%1 was not read: %2").arg(readingName_, QString::fromStdString(text)));
    }
    UpdateButtons();
}

void ChartsFromLogDlg::Browse() {
    // The picker opens at the typed path; a cancelled picker returns an empty string and nothing
    // is read.
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Charts from a Log File"), path_->text(),
                                                      QStringLiteral("Receiver logs (*.dat *.DAT);;All files (*)"));
    if (!path.isEmpty()) Read(path);
}

void ChartsFromLogDlg::UpdateButtons() {
    read_->setEnabled(!IsReading());
    stop_->setEnabled(IsReading());
    live_->setEnabled(!source_.IsLive());
}
