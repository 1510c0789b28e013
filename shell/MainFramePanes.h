#pragma once
// The main window's docking panes: "Communication" and "Input Terminal" below the client view,
// their windows made when first shown, and "Views" at the left, the shortcut bar holding the task
// panel of the catalog's views and tools.

#include <QObject>
#include <functional>

#include "model/ReceiverWindowServices.h"
#include "widgets/CDockingPaneWnd.h"

class CCommunicationWnd;
class CShortcutBarWnd;
class CTaskPanelWnd;
class CTerminalWnd;
class QMainWindow;
class QWidget;
class ViewToolCatalog;

class MainFramePanes : public QObject {
  public:
    static constexpr int kPaneCommunication = 22213;
    static constexpr int kPaneInputTerminal = 22214;
    static constexpr int kPaneViews = 22215;
    static constexpr int kShortcutItemViews = 7500;

    // Installs the panes in the window, the task panel listing the catalog's items; a click on an
    // item goes to onTaskItem with its id. The window and the services outlive the panes.
    MainFramePanes(QMainWindow& window, const ReceiverWindowServices& services, const ViewToolCatalog& catalog,
                   std::function<void(int itemId)> onTaskItem);

    void ShowTerminal();
    // Focus to the next (or previous) visible one of the tab host and the three panes' windows.
    void FocusNextPane(QWidget* tabHost, bool forward);

    CDockingPaneWnd* Docking() const { return docking_; }
    CTaskPanelWnd* TaskPanel() const { return taskPanel_; }
    // Null until their docking panes first ask for them.
    CCommunicationWnd* Communication() const { return communication_; }
    CTerminalWnd* Terminal() const { return terminal_; }

  private:
    void CreateTaskPanel(const ViewToolCatalog& catalog, std::function<void(int itemId)> onTaskItem);
    void OnNotify(CDockingPaneWnd::Notification* record);

    QMainWindow& window_;
    const ReceiverWindowServices& services_;
    CDockingPaneWnd* docking_;
    CShortcutBarWnd* shortcutBar_ = nullptr;
    CTaskPanelWnd* taskPanel_ = nullptr;
    CCommunicationWnd* communication_ = nullptr;
    CTerminalWnd* terminal_ = nullptr;
};
