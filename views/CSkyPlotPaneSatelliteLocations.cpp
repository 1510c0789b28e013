/*
 * Turns receiver updates into a sky plot. Channel-status messages feed the shared satellite table,
 * position messages keep the last valid latitude and longitude, and correction-satellite lists are
 * passed to the table with that position. BuildMarkup lays out dots for the drawn satellites of
 * the shown kinds. paintEvent then draws a gradient background, three rings, a cross and the
 * numbered dots, and tooltips name the satellite under the cursor. Each step runs inside the
 * exception report.
 */
#include "views/CSkyPlotPaneSatelliteLocations.h"

#include <QHelpEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QToolTip>
#include <memory>
#include <utility>

#include "message/CZephCHNLSTATUS1B.h"
#include "message/CZephHRSATLIST1B.h"
#include "message/CZephPVT1B.h"
#include "views/SkyPlotGeometry.h"

namespace {

// Splits a 0xRRGGBB value into its channels; the top byte is ignored.
QColor ColorOf(uint32_t rgb) { return QColor(int(rgb >> 16) & 0xFF, int(rgb >> 8) & 0xFF, int(rgb) & 0xFF); }

}  // namespace

CSkyPlotPaneSatelliteLocations::CSkyPlotPaneSatelliteLocations(SkyPlotSatelliteTable& table,
                                                               Prompter& prompter, QWidget* parent)
    : QWidget(parent), table_(table), exceptionReport_(prompter) {
    setMouseTracking(true);
    setMinimumSize(SkyPlotGeometry::kDefaultSize, SkyPlotGeometry::kDefaultSize);
}

void CSkyPlotPaneSatelliteLocations::Update(const ReceiverUpdate& update) {
    switch (update.id) {
        case MessageId::kChannelStatus1b:
            exceptionReport_.Guard(101, [&] {
                const auto* message = update.As<CZephCHNLSTATUS1B>();
                if (message == nullptr) return;
                // A new layout is built only when TakeChannelStatus reports true.
                if (table_.TakeChannelStatus(*message)) BuildMarkup();
            });
            break;
        case MessageId::kPvt1b:
            exceptionReport_.Guard(102, [&] {
                const auto* message = update.As<CZephPVT1B>();
                if (message == nullptr) return;
                // An invalid fix clears positionKnown_ but leaves the old coordinates, which are
                // then no longer used.
                positionKnown_ = message->IsNavValid();
                if (!positionKnown_) return;
                latitude_ = message->GetLatitude();
                longitude_ = message->GetLongitude();
            });
            break;
        case MessageId::kCorrectionSatelliteList1b:
            exceptionReport_.Guard(103, [&] {
                // Correction lists that arrive before a valid fix, or after the fix is lost, are
                // dropped.
                if (!positionKnown_) return;
                const auto* message = update.As<CZephHRSATLIST1B>();
                if (message == nullptr) return;
                table_.TakeCorrectionList(*message, latitude_, longitude_);
            });
            break;
        default:
            break;
    }
}

bool CSkyPlotPaneSatelliteLocations::Shows(SkyPlotClass kind) const {
    switch (kind) {
        case SkyPlotClass::Gps:
            return showGps_;
        case SkyPlotClass::Glonass:
            return showGlonass_;
        case SkyPlotClass::Sbas:
            return showSbas_;
        case SkyPlotClass::Correction:
            return showCorrections_;
    }
    // This line is reached only for a value outside the four enumerators.
    return false;
}

void CSkyPlotPaneSatelliteLocations::BuildMarkup() {
    exceptionReport_.Guard(100, [&] {
        // Most frames change nothing the dots are laid out from.
        const LaidOut from{table_.Version(), size(), {showGps_, showGlonass_, showSbas_, showCorrections_}};
        if (laidOut_ == from) return;
        // Room for the half dots that stand over the horizon ring.
        const int size = SkyPlotGeometry::PlotSize(width() - SkyPlotGeometry::kDotSize,
                                                   height() - SkyPlotGeometry::kDotSize);
        // The plot square is centred: if PlotSize returns 180 for a 300 × 200 pane, the square
        // starts at (60, 10).
        const QRect plot((width() - size) / 2, (height() - size) / 2, size, size);
        std::vector<Dot> dots;
        for (const SkyPlotSatellite& satellite : table_.Drawn()) {
            if (!Shows(satellite.kind)) continue;
            const SkyPlotGeometry::Point place =
                SkyPlotGeometry::DotPlace(size, satellite.elevation, satellite.azimuth);
            // The dot is centred on the satellite's place.
            const int half = SkyPlotGeometry::kDotSize / 2;
            dots.push_back({satellite, QRect(plot.left() + place.left - half, plot.top() + place.top - half,
                                             SkyPlotGeometry::kDotSize, SkyPlotGeometry::kDotSize)});
        }
        // The key is stored before the comparison below, so an unchanged layout is not rebuilt on
        // the next call, even when nothing was repainted.
        laidOut_ = from;
        // Most frames move nothing: the plot is left as it is painted.
        if (plot == plot_ && dots == dots_) return;
        plot_ = plot;
        dots_ = std::move(dots);
        update();
    });
}

void CSkyPlotPaneSatelliteLocations::resizeEvent(QResizeEvent*) { BuildMarkup(); }

void CSkyPlotPaneSatelliteLocations::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QLinearGradient background(0, 0, 0, height());
    background.setColorAt(0, QColor(0xFF, 0xFF, 0xFF));
    background.setColorAt(1, QColor(0xE9, 0xE9, 0xE9));
    painter.fillRect(rect(), background);
    // Before the first layout, or while the plot square is empty, only the background is drawn.
    if (plot_.isEmpty()) return;

    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ring = ColorOf(SkyPlotGeometry::kRingColor);
    const QPointF centre = QRectF(plot_).center();
    painter.setPen(QPen(ring, SkyPlotGeometry::kLineThickness));
    painter.setBrush(Qt::NoBrush);
    for (int r = 0; r < 3; ++r) {
        const double radius =
            (SkyPlotGeometry::RingDiameter(plot_.width(), r) - SkyPlotGeometry::kLineThickness) / 2.0;
        painter.drawEllipse(centre, radius, radius);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(ring);
    const double half = SkyPlotGeometry::kLineThickness / 2.0;
    // The two bars form a cross through the centre. Each bar is one line thick, centred on its
    // axis, and spans the whole square.
    painter.drawRect(QRectF(centre.x() - half, plot_.top(), SkyPlotGeometry::kLineThickness, plot_.height()));
    painter.drawRect(QRectF(plot_.left(), centre.y() - half, plot_.width(), SkyPlotGeometry::kLineThickness));

    QFont font = painter.font();
    font.setPixelSize(9);
    painter.setFont(font);
    for (const Dot& dot : dots_) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(ColorOf(SkyPlotGeometry::DotColor(dot.satellite.kind)));
        painter.drawEllipse(dot.rect);
        painter.setPen(Qt::white);
        painter.drawText(dot.rect, Qt::AlignCenter, QString::number(dot.satellite.id));
    }
}

bool CSkyPlotPaneSatelliteLocations::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        for (const Dot& dot : dots_) {
            // Dots are tested in layout order, and the first one under the cursor gives the
            // tooltip.
            if (!dot.rect.contains(help->pos())) continue;
            QToolTip::showText(help->globalPos(),
                               QStringLiteral("PRN %1\nElev: %2\nAzim: %3")
                                   .arg(dot.satellite.id)
                                   .arg(dot.satellite.elevation)
                                   .arg(dot.satellite.azimuth),
                               this);
            return true;
        }
        // Outside every dot the tooltip is hidden and the event is ignored, but it still counts as
        // handled, so QWidget's own tooltip handling does not run.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}
