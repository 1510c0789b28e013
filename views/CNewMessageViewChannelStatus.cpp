#include "views/CNewMessageViewChannelStatus.h"

#include <memory>
#include <vector>

#include "message/CZephCHNLSTATUS1B.h"
#include "views/CellGridToList.h"
#include "views/ListPaneHeights.h"
#include "views/ViewListStyle.h"
#include "widgets/CListCtrlEx.h"

namespace {

constexpr const char* kGpsGroupTitles[] = {"CH (L1CA)", "CH (L1P1)", "CH (L2)", "CH (L2C)", "CH (L5)"};
constexpr const char* kGlonassGroupTitles[] = {"CH (G1C)", "CH (G2C)", "CH (G1P)", "CH (G2P)"};
constexpr const char* kGroupColumns[] = {"ST", "C/No", "CR", "MP", "AL", "TM"};
constexpr int kMultipathOffset = 4;
constexpr int kL5Group = 4;

}  // namespace

CNewMessageViewChannelStatus::CNewMessageViewChannelStatus(const ReceiverWindowServices& services,
                                                           ReceiverModel& model, QWidget* owner)
    : CMessageViewBase(services, model, owner) {
    AddSubscription("[CHNLSTATUS1B]");
    ExceptionReport().Guard(20, [&] {
        for (int list = 0; list < ChannelStatusModel::kListCount; ++list)
            SetUpList(ChannelStatusModel::List(list));
    });
    CDockingPaneWnd& panes = DockingPanes();
    panes.CreatePane(kGpsPane, QStringLiteral("GPS"), QSize(1200, 800), Qt::TopDockWidgetArea,
                     CDockingPaneWnd::kPaneRefreshable);
    panes.CreatePaneNextTo(kGlonassPane, QStringLiteral("GLONASS"), QSize(900, 600), kGpsPane,
                           CDockingPaneWnd::Side::Bottom, CDockingPaneWnd::kPaneRefreshable);
    panes.CreatePaneNextTo(kSbasPane, QStringLiteral("SBAS"), QSize(900, 400), kGlonassPane,
                           CDockingPaneWnd::Side::Bottom, CDockingPaneWnd::kPaneRefreshable);
    AttachPaneWindows();
    // The lists grow by a row per new satellite: each pane gets room for the rows it has.
    std::vector<ListPaneHeights::ListPane> stacked;
    for (int pane : {kGpsPane, kGlonassPane, kSbasPane})
        stacked.push_back({panes.FindPane(pane), lists_[size_t(ListOfPane(pane))]});
    new ListPaneHeights(*panes.GetSite(), std::move(stacked), this);
}

void CNewMessageViewChannelStatus::SetUpList(ChannelStatusModel::List list) {
    auto* control = new CListCtrlEx(this);
    ViewListStyle::Apply(*control);
    lists_[list] = control;
    control->InsertColumn(0, QStringLiteral("PRN"), CListCtrlEx::kFormatCenter, 40);
    control->InsertColumn(1, QStringLiteral("AZ"), CListCtrlEx::kFormatCenter, 40);
    control->InsertColumn(2, QStringLiteral("EL"), CListCtrlEx::kFormatCenter, 40);
    const bool glonass = list == ChannelStatusModel::kGlonass;
    const int groups = glonass ? ChannelStatusModel::kGlonassGroups : ChannelStatusModel::kGpsGroups;
    for (int group = 0; group < groups; ++group) {
        const int first = ChannelStatusModel::kFirstGroupColumn + ChannelStatusModel::kGroupColumns * group;
        control->InsertColumn(
            first, QString::fromLatin1(glonass ? kGlonassGroupTitles[group] : kGpsGroupTitles[group]),
            CListCtrlEx::kFormatCenter, 70);
        for (int i = 0; i < ChannelStatusModel::kGroupColumns - 1; ++i) {
            const int width = i == 0 && glonass ? 50 : i == 0 ? 40 : i < 3 ? 50 : 40;
            control->InsertColumn(first + 1 + i, QString::fromLatin1(kGroupColumns[i]),
                                  CListCtrlEx::kFormatCenter, width);
        }
    }
    control->FreezeAllColumns();
    for (int group = 0; group < groups; ++group) {
        const int first = ChannelStatusModel::kFirstGroupColumn + ChannelStatusModel::kGroupColumns * group;
        control->HideColumn(first + kMultipathOffset);
        if (!glonass && group == kL5Group)
            for (int i = 0; i < ChannelStatusModel::kGroupColumns; ++i) control->HideColumn(first + i);
    }
    CellGridToList::Show(model_.Grid(list), *control);
}

void CNewMessageViewChannelStatus::OnUpdate(const ReceiverUpdate& update) {
    ExceptionReport().Guard(21, [&] {
        if (update.id != MessageId::kChannelStatus1b) return;
        const auto* message = update.As<CZephCHNLSTATUS1B>();
        if (message == nullptr) return;
        model_.Update(*message);
        refresh_.Request();
    });
}

void CNewMessageViewChannelStatus::ShowModel() {
    ExceptionReport().Guard(21, [&] {
        for (int list = 0; list < ChannelStatusModel::kListCount; ++list)
            CellGridToList::Show(model_.Grid(ChannelStatusModel::List(list)), *lists_[list]);
    });
}

int CNewMessageViewChannelStatus::ListOfPane(int paneId) {
    switch (paneId) {
        case kGpsPane:
            return ChannelStatusModel::kGps;
        case kGlonassPane:
            return ChannelStatusModel::kGlonass;
        case kSbasPane:
            return ChannelStatusModel::kSbas;
        default:
            return -1;
    }
}

QWidget* CNewMessageViewChannelStatus::OnPaneWindowRequest(int paneId) {
    const int list = ListOfPane(paneId);
    return list < 0 ? nullptr : lists_[size_t(list)];
}

void CNewMessageViewChannelStatus::OnPaneRefresh(int paneId) {
    const int list = ListOfPane(paneId);
    if (list < 0) return;
    SendCommand("[OUTPUT]CHNLSTATUS1B,ONCE\r\n");
    model_.EmptyList(ChannelStatusModel::List(list));
    CellGridToList::Show(model_.Grid(ChannelStatusModel::List(list)), *lists_[size_t(list)]);
}
