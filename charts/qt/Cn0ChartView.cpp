/*
 * Shows C/N0 over time for the signals chosen by three combo boxes: system, satellite and signal.
 * A change in any box runs ReadChoices, which builds a SignalFilter, gives it to data_, and
 * rebuilds the satellite and signal lists with FillChoices before asking for a redraw. The base
 * class calls RefreshData with the history and visible span. The lists are refilled only when the
 * set of available signals changes. PaintChart draws each line, its slip and lost-lock markers and
 * a legend in a strip of kCn0LegendWidth on the right. HoverText rebuilds the same geometry to
 * turn a pointer position into a time.
 */
#include "charts/qt/Cn0ChartView.h"

#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>
#include <set>

#include "charts/qt/ChartCanvas.h"
#include "charts/qt/ChartPainting.h"

using namespace ChartPainting;

namespace {
// Subtracted from the plot's width by PlotBounds and from the pixel count given to the data, so
// data and drawing agree.
constexpr double kCn0LegendWidth = 96;
constexpr GnssSystem kSystems[] = {GnssSystem::kGps,    GnssSystem::kGlonass, GnssSystem::kGalileo,
                                   GnssSystem::kBeidou, GnssSystem::kQzss,    GnssSystem::kSbas};
}  // namespace

Cn0ChartView::Cn0ChartView(const ReceiverWindowServices& services, ReceiverModel& model, ChartHistorySource& source,
                           const Clock& clock, std::function<void(QWidget*)> openLog, QWidget* owner)
    : ChartViewBase(services, model, source, clock, std::move(openLog), owner),
      system_(new QComboBox),
      satellite_(new QComboBox),
      signal_(new QComboBox) {
    // Item data marks "all": -1 for systems, 0 for satellites and an empty string for signals;
    // ReadChoices reads these back.
    system_->addItem(QStringLiteral("All systems"), -1);
    for (const GnssSystem system : kSystems) system_->addItem(QString::fromLatin1(SystemName(system)), int(system));
    satellite_->addItem(QStringLiteral("All satellites"), 0);
    signal_->addItem(QStringLiteral("All signals"), QString());
    satellite_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    signal_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Inserted in front of each other: the order on the bar is system, satellite, signal.
    AddToolWidget(signal_);
    AddToolWidget(satellite_);
    AddToolWidget(system_);
    for (QComboBox* box : {system_, satellite_, signal_})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { ReadChoices(); });
}

void Cn0ChartView::SetFilter(const SignalFilter& filter) {
    data_.SetFilter(filter);
    // Blocking stops setCurrentIndex from firing ReadChoices, which would rebuild the filter from
    // the boxes and replace the one just set. findData gives -1 for an unknown system, and max(0,
    // …) then shows "All systems".
    const QSignalBlocker blockSystem(system_);
    system_->setCurrentIndex(std::max(0, system_->findData(filter.system ? int(*filter.system) : -1)));
    FillChoices();
    MarkChanged();
}

void Cn0ChartView::ReadChoices() {
    SignalFilter filter;
    const int system = system_->currentData().toInt();
    if (system >= 0) filter.system = GnssSystem(system);
    filter.prn = satellite_->currentData().toInt();
    filter.code = signal_->currentData().toString().toStdString();
    // A satellite of another system is not kept.
    if (filter.system != data_.Filter().system) filter.prn = 0;
    data_.SetFilter(filter);
    FillChoices();
    MarkChanged();
}

void Cn0ChartView::FillChoices() {
    const SignalFilter& filter = data_.Filter();
    // std::set keeps the choices sorted and without duplicates however many keys repeat them.
    std::set<int> prns;
    std::set<std::string> codes;
    for (const HistorySignalKey& key : data_.Available()) {
        if (filter.system && key.system != *filter.system) continue;
        // Satellites are listed only once a system is chosen; the box is disabled otherwise.
        if (filter.system) prns.insert(key.prn);
        // Signals come from every key of the chosen system that matches the chosen satellite, or
        // any satellite when prn is 0.
        if (filter.prn == 0 || key.prn == filter.prn) codes.insert(std::string(key.code.data()));
    }
    // Both boxes are blocked so clearing and refilling them does not run ReadChoices.
    const QSignalBlocker blockSatellite(satellite_);
    const QSignalBlocker blockSignal(signal_);
    satellite_->clear();
    satellite_->addItem(QStringLiteral("All satellites"), 0);
    for (const int prn : prns)
        satellite_->addItem(QString::fromStdString(SatelliteLabel({filter.system.value_or(GnssSystem::kUnknown), prn})), prn);
    // When the chosen satellite is no longer listed, the box shows "All satellites" at index 0.
    satellite_->setCurrentIndex(std::max(0, satellite_->findData(filter.prn)));
    satellite_->setEnabled(filter.system.has_value());
    signal_->clear();
    signal_->addItem(QStringLiteral("All signals"), QString());
    for (const std::string& code : codes) signal_->addItem(QString::fromStdString(code), QString::fromStdString(code));
    signal_->setCurrentIndex(std::max(0, signal_->findData(QString::fromStdString(filter.code))));
}

void Cn0ChartView::RefreshData(const ReceiverHistory& history, ChartTimeWindow::Range range, int pixels) {
    const std::vector<HistorySignalKey> before = data_.Available();
    // The data gets the width the lines will really have, at least 50: a canvas 800 pixels wide
    // gives 800 − 96 − 70 = 634.
    data_.Refresh(history, range, std::max(50, pixels - int(kCn0LegendWidth) - 70));
    // Comparing with the previous keys avoids rebuilding the boxes on every refresh.
    if (data_.Available() != before) FillChoices();
}

QRectF Cn0ChartView::PlotBounds(const QRectF& bounds) const { return bounds.adjusted(0, 0, -kCn0LegendWidth, 0); }

void Cn0ChartView::PaintChart(QPainter& painter, const QRectF& bounds) {
    const std::optional<ChartTimeWindow::Range>& range = ShownRange();
    TimePlot plot;
    plot.area = PlotArea(PlotBounds(bounds));
    // With no span shown yet, a 0..1 placeholder keeps the time axis valid.
    const ChartTimeWindow::Range shown = range.value_or(ChartTimeWindow::Range{0, 1});
    plot.x = TimeAxis(shown.from, shown.to, std::max(2, int(plot.area.width() / 90)));
    const std::optional<ValueRange> values = SeriesRange(data_.Series());
    // The y axis always spans at least 20..50 dB-Hz: values 35–45 give 20..50, values 12–55 give
    // 12..55.
    plot.y = ValueAxis(values ? std::min(values->low, 20.0) : 20.0, values ? std::max(values->high, 50.0) : 50.0,
                       std::max(2, int(plot.area.height() / 40)));
    DrawAxes(painter, plot, QStringLiteral("C/N0 (dB-Hz)"));
    if (data_.Lines().empty()) {
        DrawEmpty(painter, plot.area, range ? QStringLiteral("No signal in this span") : QStringLiteral("No history yet"));
        return;
    }
    std::vector<std::pair<QString, QColor>> legend;
    for (const Cn0ChartData::Line& line : data_.Lines()) {
        DrawSeries(painter, plot, line.series, true);
        legend.push_back({QString::fromStdString(line.series.name), Colour(line.series.colour)});
    }
    // The events on their line, at its value nearest them (the top of the plot when it has none).
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setClipRect(plot.area);
    for (const Cn0ChartData::Line& line : data_.Lines()) {
        for (const HistorySignalEvent& event : line.events) {
            double value = plot.y.high;
            double best = 1e300;
            // A linear scan over the buckets for each event; on ties the strict comparison keeps
            // the earlier bucket.
            for (const HistoryBucket& bucket : line.series.buckets)
                if (std::fabs(BucketTime(bucket) - event.time) < best) {
                    best = std::fabs(BucketTime(bucket) - event.time);
                    value = bucket.mean;
                }
            const QPointF at(plot.X(event.time), plot.Y(value));
            if (event.kind == HistorySignalEvent::Kind::kSlip) {
                painter.setPen(QPen(QColor(0x80, 0x40, 0x00), 1));
                painter.setBrush(QColor(0xff, 0x90, 0x10));
                painter.drawPolygon(QPolygonF({at + QPointF(0, -8), at + QPointF(-5, 0), at + QPointF(5, 0)}));
            } else {
                painter.setPen(QPen(QColor(0xd0, 0x10, 0x10), 2));
                painter.drawLine(at + QPointF(-4, -4), at + QPointF(4, 4));
                painter.drawLine(at + QPointF(-4, 4), at + QPointF(4, -4));
            }
        }
    }
    painter.restore();
    QRectF legendArea(bounds.right() - kCn0LegendWidth + 8, plot.area.top(), kCn0LegendWidth - 8, plot.area.height());
    // The two marker entries are put ahead of the signal lines so they head the legend.
    legend.insert(legend.begin(), {QStringLiteral("▲ slip"), QColor(0xff, 0x90, 0x10)});
    legend.insert(legend.begin() + 1, {QStringLiteral("✕ lost lock"), QColor(0xd0, 0x10, 0x10)});
    DrawLegend(painter, legendArea, legend);
}

QString Cn0ChartView::HoverText(QPointF point) const {
    const std::optional<ChartTimeWindow::Range>& range = ShownRange();
    TimePlot plot;
    // Geometry is rebuilt from the canvas rectangle the same way PaintChart builds it, so the
    // point maps onto the drawn plot.
    plot.area = PlotArea(PlotBounds(QRectF(Canvas().rect())));
    if (!range || !plot.area.contains(point)) return {};
    plot.x = TimeAxis(range->from, range->to, 2);
    return QString::fromStdString(data_.HoverText(plot.TimeAt(point.x())));
}
