#include "views/ListPaneHeights.h"

#include <QDockWidget>
#include <QEvent>
#include <QHeaderView>
#include <QMainWindow>

#include "views/PaneHeightShare.h"
#include "widgets/CListCtrlEx.h"
#include "widgets/ListCtrlModel.h"

ListPaneHeights::ListPaneHeights(QMainWindow& site, std::vector<ListPane> panes, QObject* parent)
    : QObject(parent), site_(site), panes_(std::move(panes)) {
    settle_.setSingleShot(true);
    settle_.setInterval(0);
    connect(&settle_, &QTimer::timeout, this, [this] { Share(); });
    for (const ListPane& pane : panes_) {
        ListCtrlModel* model = pane.list->Model();
        connect(model, &QAbstractItemModel::rowsInserted, &settle_, qOverload<>(&QTimer::start));
        connect(model, &QAbstractItemModel::rowsRemoved, &settle_, qOverload<>(&QTimer::start));
        connect(model, &QAbstractItemModel::modelReset, &settle_, qOverload<>(&QTimer::start));
    }
    site_.installEventFilter(this);
}

bool ListPaneHeights::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &site_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        settle_.start();
    return QObject::eventFilter(watched, event);
}

void ListPaneHeights::Share() {
    if (!site_.isVisible()) return;
    QList<QDockWidget*> docks;
    std::vector<PaneHeightShare::Pane> shares;
    int height = 0;
    for (const ListPane& pane : panes_) {
        if (pane.pane->isHidden() || pane.pane->isFloating() || pane.pane->height() <= 0) continue;
        docks.append(pane.pane);
        height += pane.pane->height();
        shares.push_back({pane.pane->height() - pane.list->viewport()->height(),
                          pane.list->verticalHeader()->defaultSectionSize(), pane.list->GetItemCount()});
    }
    if (docks.isEmpty()) return;
    const std::vector<int> heights = PaneHeightShare::Share(height, shares);
    site_.resizeDocks(docks, QList<int>(heights.begin(), heights.end()), Qt::Vertical);
}
