#pragma once
// The message views and tool dialogs registered with the main window: each listed with its id, found,
// shown and hidden by it, and deleted with the registry (the views without tab notifications). A view
// or dialog may be registered by its maker alone: it is made the first time it is shown or looked for.

#include <QString>
#include <functional>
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
    // A view made, numbered and titled when it is first shown or looked for; until then only its
    // maker is kept. A maker that makes nothing leaves the view unregistered.
    void AddViewWhenOpened(int viewId, const QString& title, std::function<TabbedView*()> make);
    void AddDialog(int commandId, QDialog* dialog, int imageId);
    // A dialog listed now and made when it is first shown or looked for.
    void AddDialogWhenOpened(int commandId, std::function<QDialog*()> make, int imageId);

    // Found, and made now when registered by its maker alone; null when none is registered.
    TabbedView* FindView(int viewId) const;
    QDialog* FindDialog(int commandId) const;
    void ShowView(int viewId);
    void ShowDialog(int commandId);
    // Every dialog made hidden and every view's tab removed.
    void HideAll();

    const std::vector<CDynamicToolbarItem>& ViewItems() const { return viewItems_; }
    const std::vector<CDynamicToolbarItem>& DialogItems() const { return dialogItems_; }
    // Views registered, made or not.
    size_t ViewCount() const { return views_.size() + unmade_.size(); }
    size_t DialogCount() const { return dialogs_.size(); }

  private:
    struct UnmadeView {
        int viewId;
        QString title;
        std::function<TabbedView*()> make;
    };

    bool Register(int viewId, const QString& title, TabbedView* view) const;
    // The view registered by its maker, made and registered now; null when there is none.
    TabbedView* MakeUnmade(int viewId) const;
    // The dialog of the item, made now if it was registered by its maker.
    QDialog* DialogOf(size_t item) const;

    CMessageTab* tabs_ = nullptr;
    // A dialog listed by its maker is null here until it is made.
    mutable std::vector<QDialog*> dialogs_;
    mutable std::vector<std::function<QDialog*()>> dialogMakers_;
    // A view made when looked for changes these under a const find.
    mutable std::vector<TabbedView*> views_;
    mutable std::vector<CDynamicToolbarItem> viewItems_;
    mutable std::vector<UnmadeView> unmade_;
    mutable std::vector<CDynamicToolbarItem> dialogItems_;
};
