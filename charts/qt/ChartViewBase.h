#pragma once

#include <QString>
#include <QTimer>
#include <cstdint>
#include <optional>
#include <string>

#include "charts/ChartHistorySource.h"
#include "charts/ChartRedrawThrottle.h"
#include "charts/ChartSpan.h"
#include "views/CMessageViewBase.h"

class ChartCanvas;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QPainter;
class QPushButton;

// Base of the chart views: the span, pause and follow, export of the shown data as CSV and of the
// picture as PNG, the hover box, and the redraw, at most twice a second whatever the data rate
// (ChartRedrawThrottle), only while the view is visible and only once new epochs move the chart by
// a pixel; it polls only while shown. The history comes from a
// ChartHistorySource (live, or a log file opened for the charts); the view reads it on the UI
// thread, where it is filled. A view says what to query (RefreshData), draws it (PaintChart) and
// answers the hover and the CSV; it keeps no receiver packets of its own.
class ChartViewBase : public CMessageViewBase {
    Q_OBJECT

  public:
    // How often the view looks for new epochs; the throttle decides whether to redraw.
    static constexpr int kPollMs = 100;

    // The source, the clock and the log opener (empty: no "Open Log..." button) outlive the view.
    ChartViewBase(const ReceiverWindowServices& services, ReceiverModel& model, ChartHistorySource& source,
                  const Clock& clock, std::function<void(QWidget*)> openLog, QWidget* owner);
    ~ChartViewBase() override;

    void SetSpan(ChartSpan span);
    ChartSpan Span() const { return window_.Span(); }
    void SetPaused(bool paused);
    bool IsPaused() const { return window_.IsPaused(); }
    // The range drawn last; none before the first redraw with data.
    const std::optional<ChartTimeWindow::Range>& ShownRange() const { return shown_; }
    // Redraws made so far.
    uint64_t RedrawCount() const { return redraws_; }
    // Looks for new data now and redraws if the throttle lets it (what the poll timer does).
    void Poll();

    // The shown data as CSV text, and written to a file; false with the reason.
    virtual std::string CsvText() const = 0;
    bool ExportCsv(const QString& path, QString& error) const;
    // The chart as a PNG picture; false with the reason.
    bool ExportPng(const QString& path, QString& error) const;
    ChartCanvas& Canvas() const { return *canvas_; }

  protected:
    // Queries the history for the range, the plot being about `pixels` wide.
    virtual void RefreshData(const ReceiverHistory& history, ChartTimeWindow::Range range, int pixels) = 0;
    virtual void PaintChart(QPainter& painter, const QRectF& bounds) = 0;
    virtual QString HoverText(QPointF point) const = 0;
    // A control of the view's own, placed after the span and pause.
    void AddToolWidget(QWidget* widget);
    // A choice of the view changed what it shows.
    void MarkChanged() { throttle_.MarkChanged(); }
    // The title of the span's end, for the caption line.
    QString SourceText() const;

    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    // Takes a history other than the one seen last: followed, not paused; false when it is the same.
    bool FollowAnotherHistory();
    void Redraw();
    void AskExportCsv();
    void AskExportPng();

    ChartHistorySource& source_;
    ChartTimeWindow window_;
    ChartRedrawThrottle throttle_;
    std::function<void(QWidget*)> openLog_;
    std::optional<ChartTimeWindow::Range> shown_;
    uint64_t seenGeneration_ = UINT64_MAX;
    uint64_t redraws_ = 0;
    QHBoxLayout* tools_;
    QComboBox* span_;
    QPushButton* pause_;
    QLabel* sourceLabel_;
    QPushButton* live_;
    ChartCanvas* canvas_;
    // A child, so that it is found among the view's timers.
    QTimer poll_{this};
};
