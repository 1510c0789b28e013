#pragma once
// The message views and tool dialogs registered with the main window: each listed with its id, found,
// shown and hidden by it, and deleted with the registry (the views without tab notifications).

#include <QString>
#include <vector>

#include "shell/CDynamicToolbarItem.h"

class CMessageTab;
class QDialog;
class TabbedView;

class MainFrameRegistry {
  public:
    // WM_SHOW_MESSAGE_VIEW sent to the view: show true asks for its tab, false removes it.
    static void SendShowMessageView(TabbedView* view, bool show);

    MainFrameRegistry() = default;
    ~MainFrameRegistry();
    MainFrameRegistry(const MainFrameRegistry&) = delete;
    MainFrameRegistry& operator=(const MainFrameRegistry&) = delete;

    // The tab host whose tabs the views are; null before the client view exists.
    void SetTabHost(CMessageTab* tabs) { tabs_ = tabs; }
    // Numbers the view and titles its tab.
    bool AddView(int viewId, const QString& title, TabbedView* view);
    void AddDialog(int commandId, QDialog* dialog, int imageId);

    TabbedView* FindView(int viewId) const;
    QDialog* FindDialog(int commandId) const;
    void ShowView(int viewId);
    void ShowDialog(int commandId);
    // Every dialog hidden and every view's tab removed.
    void HideAll();

    const std::vector<CDynamicToolbarItem>& ViewItems() const { return viewItems_; }
    const std::vector<CDynamicToolbarItem>& DialogItems() const { return dialogItems_; }
    size_t ViewCount() const { return views_.size(); }
    size_t DialogCount() const { return dialogs_.size(); }

  private:
    CMessageTab* tabs_ = nullptr;
    std::vector<QDialog*> dialogs_;
    std::vector<TabbedView*> views_;
    std::vector<CDynamicToolbarItem> dialogItems_;
    std::vector<CDynamicToolbarItem> viewItems_;
};
