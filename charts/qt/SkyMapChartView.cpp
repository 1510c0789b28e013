#include "charts/qt/SkyMapChartView.h"

#include <QComboBox>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>

#include "charts/SkyProjection.h"
#include "charts/qt/ChartPainting.h"

using namespace ChartPainting;

namespace {
constexpr double kMapScaleWidth = 90;
}

SkyMapChartView::SkyMapChartView(const ReceiverWindowServices& services, ReceiverModel& model,
                                 ChartHistorySource& source, const Clock& clock,
                                 std::function<void(QWidget*)> openLog, QWidget* owner)
    : ChartViewBase(services, model, source, clock, std::move(openLog), owner), quantity_(new QComboBox) {
    quantity_->addItem(QStringLiteral("Mean C/N0"), int(SkyMapData::Quantity::kCn0));
    quantity_->addItem(QStringLiteral("Mean multipath"), int(SkyMapData::Quantity::kMultipath));
    AddToolWidget(quantity_);
    connect(quantity_, &QComboBox::currentIndexChanged, this,
            [this](int index) { SetQuantity(SkyMapData::Quantity(quantity_->itemData(index).toInt())); });
}

void SkyMapChartView::SetQuantity(SkyMapData::Quantity quantity) {
    data_.SetQuantity(quantity);
    const QSignalBlocker block(quantity_);
    quantity_->setCurrentIndex(quantity_->findData(int(quantity)));
    MarkChanged();
}

void SkyMapChartView::RefreshData(const ReceiverHistory& history, ChartTimeWindow::Range range, int) {
    data_.Refresh(history, range);
}

void SkyMapChartView::PaintChart(QPainter& painter, const QRectF& bounds) {
    const QRectF square = SkySquare(bounds.adjusted(0, 0, -kMapScaleWidth, 0));
    const QPointF centre = square.center();
    const double radius = square.width() / 2;
    const double low = data_.ScaleLow(), high = data_.ScaleHigh();
    const bool cn0 = data_.GetQuantity() == SkyMapData::Quantity::kCn0;
    // Multipath: small is good, so its scale runs the other way round.
    auto colourOf = [low, high, cn0](double value) {
        return cn0 ? ScaleColour(value, low, high) : ScaleColour(high - (value - low), low, high);
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    for (const SkyCellGrid::Cell& cell : data_.Grid().Cells()) {
        const double azimuth = cell.azimuthIndex * SkyCellGrid::kCellDeg;
        const double elevation = cell.elevationIndex * SkyCellGrid::kCellDeg;
        const double outer = radius * (90 - elevation) / 90;
        const double inner = radius * (90 - elevation - SkyCellGrid::kCellDeg) / 90;
        // Qt's angles run counter-clockwise from east; azimuth runs clockwise from north.
        const double start = 90 - azimuth - SkyCellGrid::kCellDeg;
        QPainterPath sector;
        sector.arcMoveTo(QRectF(centre.x() - outer, centre.y() - outer, 2 * outer, 2 * outer), start);
        sector.arcTo(QRectF(centre.x() - outer, centre.y() - outer, 2 * outer, 2 * outer), start, SkyCellGrid::kCellDeg);
        sector.arcTo(QRectF(centre.x() - inner, centre.y() - inner, 2 * inner, 2 * inner), start + SkyCellGrid::kCellDeg,
                     -SkyCellGrid::kCellDeg);
        sector.closeSubpath();
        painter.setBrush(Colour(colourOf(cell.mean)));
        painter.drawPath(sector);
    }
    painter.restore();
    DrawSkyGrid(painter, square);
    DrawColourScale(painter, QRectF(bounds.right() - kMapScaleWidth + 16, bounds.top() + 30, 16, bounds.height() - 60),
                    low, high, QString::fromLatin1(data_.Unit()), colourOf);
    if (data_.Grid().Cells().empty())
        DrawEmpty(painter, square, ShownRange() ? QStringLiteral("No values in this span") : QStringLiteral("No history yet"));
}

QString SkyMapChartView::HoverText(QPointF point) const {
    const QRectF square = SkySquare(QRectF(Canvas().rect()).adjusted(0, 0, -kMapScaleWidth, 0));
    const double radius = square.width() / 2;
    const QPointF offset = point - square.center();
    double azimuth = 0, elevation = 0;
    if (!UnprojectSky({offset.x() / radius, offset.y() / radius}, azimuth, elevation)) return {};
    return QString::fromStdString(data_.HoverText(azimuth, elevation));
}
