/*
 * Draws the position scatter plot and carries out its menu commands. paintEvent fills a gradient
 * background, then draws three range rings, the two axes and the radius label in the largest
 * centred square, and asks the model to place each point and the newest marker in that square's
 * pixels. OnCommand passes zoom, clear and mode commands straight to the model. It opens the
 * radius and origin dialogs without blocking, and they write to the model only when accepted.
 */
#include "views/CSolutionPlotPaneSatelliteLocations.h"

#include <algorithm>

#include <QLinearGradient>
#include <QPainter>

#include "message/TextHelpers.h"
#include "views/CMessageViewPlotOrigin.h"
#include "views/CMessageViewPlotRadius.h"

namespace {

// Unpacks a 0xRRGGBB value into its three channels: 0xCDCDCD gives (205, 205, 205).
QColor Rgb(unsigned rgb) { return QColor(int(rgb >> 16) & 0xFF, int(rgb >> 8) & 0xFF, int(rgb) & 0xFF); }

}  // namespace

CSolutionPlotPaneSatelliteLocations::CSolutionPlotPaneSatelliteLocations(QWidget* parent) : QWidget(parent) {
    setMinimumSize(120, 120);
}

CMessageViewPlotRadius* CSolutionPlotPaneSatelliteLocations::RadiusDialog() const { return radiusDialog_; }

CMessageViewPlotOrigin* CSolutionPlotPaneSatelliteLocations::OriginDialog() const { return originDialog_; }

QRect CSolutionPlotPaneSatelliteLocations::PlotSquare() const {
    // Two pixels less than the smaller side, but never under 2, and centred: a 200 x 150 pane
    // gives a 148-pixel square at (26, 1).
    const int side = std::max(std::min(width(), height()) - 2, 2);
    return QRect((width() - side) / 2, (height() - side) / 2, side, side);
}

void CSolutionPlotPaneSatelliteLocations::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QLinearGradient background(0, 0, 0, height());
    background.setColorAt(0, Qt::white);
    background.setColorAt(1, Rgb(0xE9E9E9));
    painter.fillRect(rect(), background);

    const QRect square = PlotSquare();
    const int diameter = square.width();
    const QPoint centre = square.center();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Rgb(kRingColor), 2));
    painter.setBrush(Qt::NoBrush);
    // The outer ring is the full square, then two thirds and one third of it. Each is inset one
    // pixel and shrunk by two so the 2-pixel pen stays inside the square.
    for (int ring : {diameter, 2 * diameter / 3, diameter / 3}) {
        painter.drawEllipse(QRect(centre.x() - ring / 2 + 1, centre.y() - ring / 2 + 1, ring - 2, ring - 2));
    }
    // The axes are 2 pixels wide, straddle the centre point and span the whole square.
    painter.fillRect(QRect(centre.x() - 1, square.top(), 2, diameter), Rgb(kRingColor));
    painter.fillRect(QRect(square.left(), centre.y() - 1, diameter, 2), Rgb(kRingColor));
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(Rgb(0x666666));
    painter.drawText(square.adjusted(4, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                     QString::fromLatin1(FormatString("Radius: %2.1f m", model_.GetRadius())));

    const std::vector<SolutionPlotModel::Offset> points = model_.Points();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (const SolutionPlotModel::Offset& point : points) {
        // ToPixel gives a position within a square of this diameter, so the square's top-left
        // corner is added to it.
        const SolutionPlotModel::Pixel at = model_.ToPixel(point, diameter);
        painter.drawEllipse(QPointF(square.left() + at.left, square.top() + at.top), 1.5, 1.5);
    }
    // The marker is drawn only when the model names a newest index that is still inside the list.
    // It is drawn after the dots so it lies on top of them.
    if (const std::optional<size_t> newest = model_.NewestIndex(); newest && *newest < points.size()) {
        const SolutionPlotModel::Pixel at = model_.ToPixel(points[*newest], diameter);
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Rgb(kMarkerColor));
        painter.drawEllipse(QPointF(square.left() + at.left, square.top() + at.top), 4, 4);
    }
}

void CSolutionPlotPaneSatelliteLocations::OnCommand(int command) {
    switch (command) {
        case kRadius: OpenRadiusDialog(); break;
        case kSetOriginAtCurrent:
        case kClear: model_.Clear(); break;
        case kEnterOriginManually: OpenOriginDialog(); break;
        case kZoomIn: model_.ZoomIn(); break;
        case kZoomOut: model_.ZoomOut(); break;
        case kBestPlots: model_.SetMode(SolutionPlotModel::kBest); break;
        case kWorstPlots: model_.SetMode(SolutionPlotModel::kWorst); break;
        case kCurrentPlot: model_.SetMode(SolutionPlotModel::kCurrent); break;
        default: break;
    }
}

void CSolutionPlotPaneSatelliteLocations::OpenRadiusDialog() {
    // The QPointer turns null once the dialog deletes itself on close. A second command while the
    // dialog is open does nothing, and one after it closes opens a new dialog.
    if (radiusDialog_) return;
    radiusDialog_ = new CMessageViewPlotRadius(model_.GetRadius(), this);
    radiusDialog_->setAttribute(Qt::WA_DeleteOnClose);
    connect(radiusDialog_, &QDialog::accepted, this, [this] {
        // A refused text keeps the radius the plot has.
        model_.SetRadiusText(radiusDialog_->RadiusText().toStdString());
    });
    radiusDialog_->open();
}

void CSolutionPlotPaneSatelliteLocations::OpenOriginDialog() {
    if (originDialog_) return;
    // With no origin set, the dialog starts from a default-constructed origin.
    originDialog_ = new CMessageViewPlotOrigin(model_.GetOrigin().value_or(SolutionPlotModel::Origin{}), this);
    originDialog_->setAttribute(Qt::WA_DeleteOnClose);
    connect(originDialog_, &QDialog::accepted, this, [this] { model_.SetOrigin(originDialog_->GetOrigin()); });
    originDialog_->open();
}
