/*
 * Builds the toolbar and canvas every chart view shares and drives their redraws. A 100 ms timer,
 * running only while the view is shown, calls Poll, which notes a new history or moved data in the
 * throttle. Once the throttle is due, Redraw asks the window for the range to show, lets the
 * subclass refresh its data for it and repaints the canvas. Span, pause, resize and show only mark
 * the throttle changed, so drawing happens from Poll alone.
 */
#include "charts/qt/ChartViewBase.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

#include "charts/ChartAxis.h"
#include "charts/qt/ChartCanvas.h"

ChartViewBase::ChartViewBase(const ReceiverWindowServices& services, ReceiverModel& model,
                             ChartHistorySource& source, const Clock& clock, std::function<void(QWidget*)> openLog,
                             QWidget* owner)
    : CMessageViewBase(services, model, owner),
      source_(source),
      throttle_(clock),
      openLog_(std::move(openLog)),
      tools_(new QHBoxLayout),
      span_(new QComboBox),
      pause_(new QPushButton(QStringLiteral("Pause"))),
      sourceLabel_(new QLabel),
      live_(new QPushButton(QStringLiteral("Back to Live"))),
      canvas_(new ChartCanvas([this](QPainter& painter, const QRectF& bounds) { PaintChart(painter, bounds); },
                              [this](QPointF point) { return HoverText(point); }, Content())) {
    auto* layout = new QVBoxLayout(Content());
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(tools_);
    sourceLabel_->setTextFormat(Qt::PlainText);
    layout->addWidget(sourceLabel_);
    layout->addWidget(canvas_, 1);
    canvas_->setMinimumSize(480, 320);

    tools_->addWidget(new QLabel(QStringLiteral("Span:")));
    for (const ChartSpanChoice& choice : ChartSpanChoices())
        span_->addItem(QString::fromLatin1(choice.label), int(choice.span));
    // Set before the signal is connected, so this does not call back into SetSpan.
    span_->setCurrentIndex(span_->findData(int(window_.Span())));
    tools_->addWidget(span_);
    connect(span_, &QComboBox::currentIndexChanged, this,
            [this](int index) { SetSpan(ChartSpan(span_->itemData(index).toInt())); });
    pause_->setCheckable(true);
    tools_->addWidget(pause_);
    connect(pause_, &QPushButton::toggled, this, [this](bool paused) { SetPaused(paused); });
    tools_->addStretch(1);
    tools_->addWidget(live_);
    live_->hide();
    // Only asks the source to switch. The view follows a new history on a later poll, when the
    // source's generation differs from the one seen.
    connect(live_, &QPushButton::clicked, this, [this] { source_.ShowLive(); });
    if (openLog_) {
        auto* open = new QPushButton(QStringLiteral("Log..."));
        open->setToolTip(QStringLiteral("Read a log file into the charts alone"));
        tools_->addWidget(open);
        connect(open, &QPushButton::clicked, this, [this] { openLog_(this); });
    }
    auto* csv = new QPushButton(QStringLiteral("CSV..."));
    auto* png = new QPushButton(QStringLiteral("PNG..."));
    csv->setToolTip(QStringLiteral("Export the data shown as CSV"));
    png->setToolTip(QStringLiteral("Export the chart as a PNG picture"));
    tools_->addWidget(csv);
    tools_->addWidget(png);
    connect(csv, &QPushButton::clicked, this, &ChartViewBase::AskExportCsv);
    connect(png, &QPushButton::clicked, this, &ChartViewBase::AskExportPng);

    // Polls only while shown: a closed chart wakes nothing up.
    poll_.setInterval(kPollMs);
    connect(&poll_, &QTimer::timeout, this, &ChartViewBase::Poll);
    // Marks a change, so the first due poll draws without waiting for data to move the chart.
    throttle_.MarkChanged();
}

ChartViewBase::~ChartViewBase() = default;

void ChartViewBase::SetSpan(ChartSpan span) {
    window_.SetSpan(span);
    const int index = span_->findData(int(span));
    // When the call comes from code rather than the combo, moving the combo re-enters SetSpan once
    // through currentIndexChanged. That second call finds the index equal and stops.
    if (index != span_->currentIndex()) span_->setCurrentIndex(index);
    throttle_.MarkChanged();
}

void ChartViewBase::SetPaused(bool paused) {
    // Stops the re-entry from setChecked below, which emits toggled when it changes the button.
    if (paused == window_.IsPaused()) return;
    if (paused)
        window_.Pause(shown_ ? std::optional<HistoryTime>(shown_->to) : source_.Current().Last());
    else
        window_.Follow();
    pause_->setChecked(window_.IsPaused());
    pause_->setText(window_.IsPaused() ? QStringLiteral("Follow") : QStringLiteral("Pause"));
    throttle_.MarkChanged();
}

// Index 3 comes after the "Span:" label, the span combo and the pause button.
void ChartViewBase::AddToolWidget(QWidget* widget) { tools_->insertWidget(3, widget); }

QString ChartViewBase::SourceText() const {
    if (source_.IsLive()) return window_.IsPaused() ? QStringLiteral("Live, paused") : QStringLiteral("Live");
    return QStringLiteral("Log: %1").arg(QString::fromStdString(source_.FileName()));
}

bool ChartViewBase::FollowAnotherHistory() {
    // seenGeneration_ starts at UINT64_MAX, so the first call takes the source's history as new
    // unless the source reports that very value.
    if (source_.Generation() == seenGeneration_) return false;
    // Another history: a paused range of the one before means nothing here.
    seenGeneration_ = source_.Generation();
    if (window_.IsPaused()) SetPaused(false);
    // "Back to Live" shows only while a log is read.
    live_->setVisible(!source_.IsLive());
    throttle_.MarkChanged();
    return true;
}

void ChartViewBase::Poll() {
    const ReceiverHistory& history = source_.Current();
    const std::optional<HistoryTime> last = history.Last();
    // A new history has already marked a change. Otherwise, the window judges from the last drawn
    // end, the history's last epoch and the canvas width whether the data moved enough to redraw.
    if (!FollowAnotherHistory() &&
        window_.MovedByAPixel(shown_ ? std::optional<HistoryTime>(shown_->to) : std::nullopt, last,
                              canvas_->width()))
        throttle_.MarkChanged();
    // Changes are still noted when Poll is called on a hidden view, but only a visible view draws,
    // and only when the throttle is due.
    if (!isVisible() || !throttle_.Due()) return;
    Redraw();
}

void ChartViewBase::Redraw() {
    const ReceiverHistory& history = source_.Current();
    shown_ = window_.Shown(history.Last());
    // With no range, RefreshData is not called and the subclass keeps its data. At least 100
    // pixels are asked for, so a tiny canvas still gets a usable query.
    if (shown_) RefreshData(history, *shown_, std::max(100, canvas_->width()));
    const QString end = shown_ ? QStringLiteral(", to %1 GPST").arg(QString::fromStdString(GpsTimeOfDayText(shown_->to)))
                               : QString();
    sourceLabel_->setText(SourceText() + end);
    canvas_->update();
    ++redraws_;
    throttle_.Drawn();
}

void ChartViewBase::resizeEvent(QResizeEvent* event) {
    CMessageViewBase::resizeEvent(event);
    throttle_.MarkChanged();
}

void ChartViewBase::showEvent(QShowEvent* event) {
    CMessageViewBase::showEvent(event);
    // Hidden, it drew nothing of what came meanwhile, and did not look for another history.
    FollowAnotherHistory();
    throttle_.MarkChanged();
    poll_.start();
}

void ChartViewBase::hideEvent(QHideEvent* event) {
    CMessageViewBase::hideEvent(event);
    // Stopping the timer leaves a hidden view idle; showEvent catches up on what it missed.
    poll_.stop();
}

bool ChartViewBase::ExportCsv(const QString& path, QString& error) const {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error = file.errorString();
        return false;
    }
    const std::string text = CsvText();
    // A short write or a failed flush is reported with the file's error text.
    if (file.write(text.data(), qint64(text.size())) != qint64(text.size()) || !file.flush()) {
        error = file.errorString();
        return false;
    }
    return true;
}

bool ChartViewBase::ExportPng(const QString& path, QString& error) const {
    // The same size as the canvas, so the picture matches what the view shows.
    QImage image(canvas_->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // Scoped, so the painter ends before the image is saved.
        QPainter painter(&image);
        canvas_->Render(painter);
    }
    if (!image.save(path, "PNG")) {
        error = QStringLiteral("The picture could not be written to %1.").arg(path);
        return false;
    }
    return true;
}

void ChartViewBase::AskExportCsv() {
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Export CSV"), GetTitle() + ".csv",
                                                      QStringLiteral("CSV files (*.csv)"));
    // An empty path means the dialog was cancelled.
    if (path.isEmpty()) return;
    QString error;
    if (!ExportCsv(path, error))
        Services().prompter.Ask(QStringLiteral("The data could not be exported: %1").arg(error).toStdString(),
                                GetTitle().toStdString(), PromptButtons::Ok, PromptIcon::Warning);
}

void ChartViewBase::AskExportPng() {
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Export PNG"), GetTitle() + ".png",
                                                      QStringLiteral("PNG pictures (*.png)"));
    if (path.isEmpty()) return;
    QString error;
    if (!ExportPng(path, error))
        Services().prompter.Ask(QStringLiteral("The picture could not be exported: %1").arg(error).toStdString(),
                                GetTitle().toStdString(), PromptButtons::Ok, PromptIcon::Warning);
}
