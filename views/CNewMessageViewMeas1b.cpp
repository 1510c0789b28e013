#include "views/CNewMessageViewMeas1b.h"

#include <QEvent>
#include <QMainWindow>
#include <memory>

#include "message/CZephMEAS1B.h"
#include "views/CellGridToList.h"
#include "views/ViewListStyle.h"
#include "widgets/CListCtrlEx.h"

namespace {

struct Column {
    const char* heading;
    int width;
};

constexpr Column kGpsColumns[MeasurementViewModel::kGpsColumns] = {
    {"PRN", 40},          {"CA (m)", 80},       {"L1-CA (m)", 60},           {"P1-CA (m)", 60},
    {"P2-CA (m)", 60},    {"L2-CA (m)", 60},    {"L2C-CA (m)", 70},          {"L2C(code)-CA (m)", 100},
    {"CA C/No (dB)", 80}, {"P2 C/No (dB)", 80}, {"L1CA Doppler (c/s)", 110}, {"L2P Doppler (c/s)", 100},
    {"L5Q-CA (m)", 70},   {"L5-CA (m)", 60},    {"L5Q C/No (dB)", 80},       {"L5Q Doppler (c/s)", 100}};

constexpr Column kGlonassColumns[MeasurementViewModel::kGlonassColumns] = {{"PRN", 40},
                                                                           {"G1C (m)", 80},
                                                                           {"L1C-G1C (m)", 60},
                                                                           {"L1P-G1C (m)", 60},
                                                                           {"P1-G1C (m)", 60},
                                                                           {"P2-G1C (m)", 60},
                                                                           {"G2C-G1C (m)", 60},
                                                                           {"L2-G1C (m)", 90},
                                                                           {"G1C C/No (dB)", 90},
                                                                           {"G2C C/No (dB)", 90},
                                                                           {"G1 Doppler (c/s)", 140},
                                                                           {"G2 Doppler (c/s)", 140},
                                                                           {"P1 Doppler (c/s)", 140},
                                                                           {"P2 Doppler (c/s)", 140}};

// The panes' heights, GPS on top: a share of the view's height each, as its site is laid out.
constexpr int kGpsHeight = 800;
constexpr int kGlonassHeight = 600;
constexpr int kSbasHeight = 400;

}  // namespace

CNewMessageViewMeas1b::CNewMessageViewMeas1b(const ReceiverWindowServices& services, ReceiverModel& model,
                                             QWidget* owner)
    : CMessageViewBase(services, model, owner), model_(model.GlonassChannels()) {
    for (const char* name : {"[MEAS1B]", "[MEAS2B]", "[MEAS3B]"}) AddSubscription(name);
    ExceptionReport().Guard(30, [&] {
        for (int list = 0; list < MeasurementViewModel::kListCount; ++list)
            SetUpList(MeasurementViewModel::List(list));
    });
    CDockingPaneWnd& panes = DockingPanes();
    panes.CreatePane(kGpsPane, QStringLiteral("GPS"), QSize(600, kGpsHeight), Qt::TopDockWidgetArea,
                     CDockingPaneWnd::kPaneRefreshable);
    panes.CreatePaneNextTo(kGlonassPane, QStringLiteral("GLONASS"), QSize(230, kGlonassHeight), kGpsPane,
                           CDockingPaneWnd::Side::Bottom, CDockingPaneWnd::kPaneRefreshable);
    panes.CreatePaneNextTo(kSbasPane, QStringLiteral("SBAS"), QSize(230, kSbasHeight), kGlonassPane,
                           CDockingPaneWnd::Side::Bottom, CDockingPaneWnd::kPaneRefreshable);
    AttachPaneWindows();
    // Sizes given before the site has its own are lost in its first layout: given again then.
    panes.GetSite()->installEventFilter(this);
}

bool CNewMessageViewMeas1b::eventFilter(QObject* watched, QEvent* event) {
    CDockingPaneWnd& panes = DockingPanes();
    QMainWindow* site = panes.GetSite();
    if (watched == site && event->type() == QEvent::Resize && !paneHeightsShared_ && site->height() > 0) {
        paneHeightsShared_ = true;
        site->resizeDocks({panes.FindPane(kGpsPane), panes.FindPane(kGlonassPane), panes.FindPane(kSbasPane)},
                          {kGpsHeight, kGlonassHeight, kSbasHeight}, Qt::Vertical);
    }
    return CMessageViewBase::eventFilter(watched, event);
}

void CNewMessageViewMeas1b::SetUpList(MeasurementViewModel::List list) {
    auto* control = new CListCtrlEx(this);
    ViewListStyle::Apply(*control);
    lists_[list] = control;
    const bool glonass = list == MeasurementViewModel::kGlonass;
    const Column* columns = glonass ? kGlonassColumns : kGpsColumns;
    const int count = glonass ? MeasurementViewModel::kGlonassColumns : MeasurementViewModel::kGpsColumns;
    for (int column = 0; column < count; ++column)
        control->InsertColumn(column, QString::fromLatin1(columns[column].heading),
                              CListCtrlEx::kFormatCenter, columns[column].width);
    CellGridToList::Show(model_.Grid(list), *control);
    fitters_[list].Fit(*control);
}

void CNewMessageViewMeas1b::OnUpdate(const ReceiverUpdate& update) {
    ExceptionReport().Guard(31, [&] {
        if (update.topic != ReceiverTopic::kMeasurements) return;
        const auto* message = update.As<CZephMEAS1B>();
        if (message == nullptr) return;
        ExceptionReport().Guard(32, [&] { model_.Update(*message); });
        refresh_.Request();
    });
}

void CNewMessageViewMeas1b::ShowModel() {
    ExceptionReport().Guard(32, [&] {
        for (int list = 0; list < MeasurementViewModel::kListCount; ++list) {
            CellGridToList::Show(model_.Grid(MeasurementViewModel::List(list)), *lists_[list]);
            fitters_[list].Fit(*lists_[list]);
        }
    });
}

QWidget* CNewMessageViewMeas1b::OnPaneWindowRequest(int paneId) {
    switch (paneId) {
        case kGpsPane:
            return lists_[MeasurementViewModel::kGps];
        case kGlonassPane:
            return lists_[MeasurementViewModel::kGlonass];
        case kSbasPane:
            return lists_[MeasurementViewModel::kSbas];
        default:
            return nullptr;
    }
}

void CNewMessageViewMeas1b::OnPaneRefresh(int paneId) {
    if (OnPaneWindowRequest(paneId) != nullptr) SendCommand("[OUTPUT]MEAS1B,ONCE\r\n");
}
