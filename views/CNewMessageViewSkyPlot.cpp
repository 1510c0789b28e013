#include "views/CNewMessageViewSkyPlot.h"

#include <QHeaderView>
#include <QPainter>
#include <QPixmap>
#include <QTableWidget>
#include <iterator>

#include "views/CSkyPlotPaneSatelliteLocations.h"
#include "views/SkyPlotGeometry.h"

namespace {

struct ConstellationRow {
    const char* text;
    bool available;
    SkyPlotClass kind;
};

constexpr ConstellationRow kRows[] = {
    {" GPS", true, SkyPlotClass::Gps},      {" GLONASS", true, SkyPlotClass::Glonass},
    {" SBAS", true, SkyPlotClass::Sbas},    {" HELIORAY", true, SkyPlotClass::Correction},
    {" Galileo", false, SkyPlotClass::Gps}, {" QZSS", false, SkyPlotClass::Gps}};

// A 13 x 13 dot in the class's colour; grey for a system the plot does not draw.
QIcon StatusIcon(const ConstellationRow& row) {
    QPixmap pixmap(13, 13);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const uint32_t rgb = row.available ? SkyPlotGeometry::DotColor(row.kind) : 0xB0B0B0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(int(rgb >> 16) & 0xFF, int(rgb >> 8) & 0xFF, int(rgb) & 0xFF));
    painter.drawEllipse(1, 1, 11, 11);
    return QIcon(pixmap);
}

}  // namespace

CNewMessageViewSkyPlot::CNewMessageViewSkyPlot(const ReceiverWindowServices& services, ReceiverModel& model,
                                               SkyPlotSatelliteTable& table, QWidget* owner)
    : CMessageViewBase(services, model, owner),
      plot_(new CSkyPlotPaneSatelliteLocations(table, services.prompter, this)),
      constellation_(new QTableWidget(int(std::size(kRows)), 2, this)) {
    for (const char* name : {"[CHNLSTATUS1B]", "[HRSATLIST1B]", "[PVT1B]"}) AddSubscription(name);
    FillConstellation();
    // The plot takes the user's choice as it is made, not from the table at every packet.
    ReadConstellationFilter();
    connect(constellation_, &QTableWidget::itemChanged, this, [this] { ReadConstellationFilter(); });
    CDockingPaneWnd& panes = DockingPanes();
    panes.CreatePane(kLocationsPane, QStringLiteral("Satellite Locations"), QSize(300, 600),
                     Qt::TopDockWidgetArea, CDockingPaneWnd::kPaneRefreshable);
    panes.CreatePaneNextTo(kConstellationPane, QStringLiteral("Constellation"), QSize(80, 800),
                           kLocationsPane, CDockingPaneWnd::Side::Right, CDockingPaneWnd::kPaneRefreshable);
    AttachPaneWindows();
    plot_->BuildMarkup();
}

void CNewMessageViewSkyPlot::FillConstellation() {
    constellation_->setHorizontalHeaderLabels({QStringLiteral("Visible"), QStringLiteral("Display")});
    constellation_->verticalHeader()->hide();
    constellation_->setColumnWidth(0, 100);
    constellation_->setColumnWidth(1, 60);
    constellation_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    constellation_->setSelectionMode(QAbstractItemView::NoSelection);
    for (int r = 0; r < int(std::size(kRows)); ++r) {
        const ConstellationRow& row = kRows[r];
        auto* name = new QTableWidgetItem(StatusIcon(row), QString::fromLatin1(row.text));
        name->setFlags(Qt::ItemIsEnabled);
        constellation_->setItem(r, 0, name);
        auto* display = new QTableWidgetItem(QStringLiteral(" "));
        display->setFlags(row.available ? Qt::ItemIsEnabled | Qt::ItemIsUserCheckable : Qt::NoItemFlags);
        display->setCheckState(row.available ? Qt::Checked : Qt::Unchecked);
        constellation_->setItem(r, 1, display);
    }
}

void CNewMessageViewSkyPlot::ReadConstellationFilter() {
    for (int r = 0; r < 4; ++r) {
        const QString name = constellation_->item(r, 0)->text().trimmed().toUpper();
        const bool checked = constellation_->item(r, 1)->checkState() == Qt::Checked;
        if (name == QStringLiteral("GPS")) plot_->SetShowGPS(checked);
        if (name == QStringLiteral("GLONASS")) plot_->SetShowGLONASS(checked);
        if (name == QStringLiteral("SBAS")) plot_->SetShowSBAS(checked);
        if (name == QStringLiteral("HELIORAY")) plot_->SetShowHelioray(checked);
    }
}

void CNewMessageViewSkyPlot::OnUpdate(const ReceiverUpdate& update) {
    ExceptionReport().Guard(104, [&] {
        const MessageId id = update.id;
        if (id != MessageId::kChannelStatus1b && id != MessageId::kCorrectionSatelliteList1b &&
            id != MessageId::kPvt1b)
            return;
        plot_->Update(update);
        if (plot_->Table().IsEmpty()) return;
        plot_->BuildMarkup();
    });
}

QWidget* CNewMessageViewSkyPlot::OnPaneWindowRequest(int paneId) {
    if (paneId == kLocationsPane) return plot_;
    if (paneId == kConstellationPane) return constellation_;
    return nullptr;
}

void CNewMessageViewSkyPlot::OnPaneRefresh(int paneId) {
    if (paneId == kLocationsPane || paneId == kConstellationPane) SendCommand(kRefreshRequest);
}
