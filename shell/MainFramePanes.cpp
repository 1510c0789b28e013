#include "shell/MainFramePanes.h"

#include <QApplication>
#include <QDockWidget>
#include <QFrame>
#include <QList>
#include <QMainWindow>
#include <QScrollArea>
#include <QStyle>
#include <utility>
#include <vector>

#include "shell/CCommunicationWnd.h"
#include "shell/CShortcutBarWnd.h"
#include "shell/CStringTable.h"
#include "shell/CTaskPanelWnd.h"
#include "shell/CTerminalWnd.h"
#include "shell/ViewToolCatalog.h"

MainFramePanes::MainFramePanes(QMainWindow& window, const ReceiverWindowServices& services,
                               const ViewToolCatalog& catalog, std::function<void(int itemId)> onTaskItem)
    : QObject(&window), window_(window), services_(services), docking_(new CDockingPaneWnd()) {
    docking_->setParent(&window);
    docking_->InstallDockingPanes(&window);
    connect(docking_, &CDockingPaneWnd::PaneNotification, this,
            [this](CDockingPaneWnd::Notification* record) { OnNotify(record); });

    const int fixed = CDockingPaneWnd::kPaneNoCloseable | CDockingPaneWnd::kPaneNoFloatable;
    docking_->CreatePane(kPaneCommunication, CStringTable::LoadString(kPaneCommunication), QSize(200, 80),
                         Qt::BottomDockWidgetArea, fixed);
    docking_->CreatePaneNextTo(kPaneInputTerminal, CStringTable::LoadString(kPaneInputTerminal),
                               QSize(200, 80), kPaneCommunication, CDockingPaneWnd::Side::Right, fixed);
    docking_->CreatePane(kPaneViews, CStringTable::LoadString(kPaneViews), QSize(200, 120),
                         Qt::LeftDockWidgetArea, CDockingPaneWnd::kPaneNoCaption);

    shortcutBar_ = new CShortcutBarWnd(&window);
    shortcutBar_->setObjectName(QStringLiteral("ShortcutBar"));
    CreateTaskPanel(catalog, std::move(onTaskItem));
    // The "Views" pane as wide as its captions need, with room for the scroll bar of a short window.
    if (QDockWidget* views = docking_->FindPane(kPaneViews))
        window.resizeDocks(
            {views},
            {taskPanel_->sizeHint().width() + window.style()->pixelMetric(QStyle::PM_ScrollBarExtent)},
            Qt::Horizontal);
    docking_->RequestPaneWindows();
}

void MainFramePanes::CreateTaskPanel(const ViewToolCatalog& catalog, std::function<void(int itemId)> onTaskItem) {
    taskPanel_ = new CTaskPanelWnd();
    taskPanel_->setObjectName(QStringLiteral("TaskPanel"));
    connect(taskPanel_, &CTaskPanelWnd::ItemClicked, this, std::move(onTaskItem));
    const auto& sections = ViewToolCatalog::Sections();
    for (int section = 0; section < int(sections.size()); ++section) {
        const int captionId = sections[section].groupCaptionId;
        const int index = taskPanel_->AddGroup(captionId, CStringTable::LoadString(captionId));
        for (const ViewToolCatalog::Row* row : catalog.RowsOf(section))
            if (row->taskItem != 0)
                taskPanel_->AddItem(index, row->taskItem, QString::fromUtf8(row->menuCaption));
    }
    const std::vector<int> imageIds = catalog.TaskImageStrip();
    std::vector<QPixmap> images;
    for (int id : imageIds) images.push_back(catalog.TaskImage(id));
    taskPanel_->SetImages(imageIds, images);

    auto* scroller = new QScrollArea();
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setWidget(taskPanel_);
    shortcutBar_->AddItem(kShortcutItemViews, CStringTable::LoadString(kShortcutItemViews), scroller);
    shortcutBar_->SelectItem(kShortcutItemViews);
}

void MainFramePanes::OnNotify(CDockingPaneWnd::Notification* record) {
    if (record->code != CDockingPaneWnd::kNotifyShowWindow) return;
    const int id = docking_->GetPaneId(record->pane);
    if (docking_->HasWindow(id)) return;
    if (id == kPaneCommunication) {
        communication_ = new CCommunicationWnd(services_, TimeOfDay::Now, &window_);
        docking_->AttachWindow(id, communication_);
    } else if (id == kPaneInputTerminal) {
        terminal_ = new CTerminalWnd(services_, &window_);
        docking_->AttachWindow(id, terminal_);
    } else if (id == kPaneViews) {
        docking_->AttachWindow(id, shortcutBar_);
    }
}

void MainFramePanes::ShowTerminal() {
    docking_->ShowPane(kPaneInputTerminal, true);
    if (terminal_) terminal_->FocusCommandEdit();
}

void MainFramePanes::FocusNextPane(QWidget* tabHost, bool forward) {
    const QList<QWidget*> panes = {tabHost, communication_, terminal_, shortcutBar_};
    QWidget* focus = QApplication::focusWidget();
    qsizetype current = -1;
    for (qsizetype i = 0; i < panes.size(); ++i)
        if (panes[i] && focus && (panes[i] == focus || panes[i]->isAncestorOf(focus))) current = i;
    for (qsizetype step = 1; step <= panes.size(); ++step) {
        const qsizetype next = (current + (forward ? step : -step) + 2 * panes.size()) % panes.size();
        if (panes[next] && panes[next]->isVisible()) {
            panes[next]->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}
