#include "shell/MainFrameRegistry.h"

#include <QDialog>
#include <algorithm>
#include <utility>

#include "frameapi/MessageViewMessages.h"
#include "frameapi/TabbedView.h"
#include "shell/CDockBarTools.h"
#include "shell/CMessageTab.h"
#include "shell/CStringTable.h"

void MainFrameRegistry::SendShowMessageView(TabbedView* view, bool show) {
    if (!view) return;
    // Sent, not posted: a direct call on the UI thread.
    WindowMessage msg;
    msg.id = WM_SHOW_MESSAGE_VIEW;
    msg.wParam = 0;
    msg.lParam = show ? 1 : 0;
    view->OnWindowMessage(msg);
}

MainFrameRegistry::~MainFrameRegistry() {
    // Nothing is made any more while the rest goes.
    unmade_.clear();
    dialogMakers_.clear();
    for (QDialog* dialog : dialogs_) delete dialog;
    dialogs_.clear();
    // The views go without tab notifications: nothing is current any more.
    if (tabs_) tabs_->blockSignals(true);
    for (TabbedView* view : views_) delete view;
    views_.clear();
}

bool MainFrameRegistry::AddView(int viewId, const QString& title, TabbedView* view) {
    return Register(viewId, title, view);
}

void MainFrameRegistry::AddViewWhenOpened(int viewId, const QString& title,
                                          std::function<TabbedView*()> make) {
    if (!make) return;
    unmade_.push_back({viewId, title, std::move(make)});
}

TabbedView* MainFrameRegistry::MakeUnmade(int viewId) const {
    auto unmade = std::find_if(unmade_.begin(), unmade_.end(),
                               [viewId](const UnmadeView& entry) { return entry.viewId == viewId; });
    if (unmade == unmade_.end() || !tabs_) return nullptr;
    // Out of the list first: a view that looks for itself while it is made finds nothing to make.
    const UnmadeView entry = std::move(*unmade);
    unmade_.erase(unmade);
    TabbedView* view = entry.make();
    Register(entry.viewId, entry.title, view);
    return view;
}

bool MainFrameRegistry::Register(int viewId, const QString& title, TabbedView* view) const {
    if (!view || !tabs_) return false;
    view->SetViewId(viewId);
    view->SetTitle(title);
    const bool added = tabs_->AddView(title, view->GetTabParam(), view->GetViewFlags(), view);
    if (view->GetViewFlags() & TabbedView::kViewFlagListed)
        viewItems_.push_back({title, view->ViewWidget(), viewId, -1, false});
    views_.push_back(view);
    return added;
}

void MainFrameRegistry::AddDialog(int commandId, QDialog* dialog, int imageId) {
    if (!dialog) return;
    dialogItems_.push_back({CStringTable::LoadString(commandId), dialog, commandId, imageId, false});
    dialogs_.push_back(dialog);
    dialogMakers_.emplace_back();
}

void MainFrameRegistry::AddDialogWhenOpened(int commandId, std::function<QDialog*()> make, int imageId) {
    if (!make) return;
    dialogItems_.push_back({CStringTable::LoadString(commandId), nullptr, commandId, imageId, false});
    dialogs_.push_back(nullptr);
    dialogMakers_.push_back(std::move(make));
}

QDialog* MainFrameRegistry::DialogOf(size_t item) const {
    if (!dialogs_[item] && dialogMakers_[item]) {
        // Taken first: a dialog that looks for itself while it is made finds nothing to make.
        const std::function<QDialog*()> make = std::move(dialogMakers_[item]);
        dialogMakers_[item] = nullptr;
        dialogs_[item] = make();
        dialogItems_[item].window = dialogs_[item];
    }
    return dialogs_[item];
}

TabbedView* MainFrameRegistry::FindView(int viewId) const {
    for (TabbedView* view : views_)
        if (view->GetViewId() == viewId) return view;
    return MakeUnmade(viewId);
}

QDialog* MainFrameRegistry::FindDialog(int commandId) const {
    for (size_t i = 0; i < dialogItems_.size(); ++i)
        if (dialogItems_[i].id == commandId) return DialogOf(i);
    return nullptr;
}

void MainFrameRegistry::ShowView(int viewId) {
    MakeUnmade(viewId);
    for (CDynamicToolbarItem& item : viewItems_) {
        if (item.id != viewId || !item.window) continue;
        item.visible = true;
        SendShowMessageView(dynamic_cast<TabbedView*>(item.window), true);
        return;
    }
}

void MainFrameRegistry::ShowDialog(int commandId) {
    for (size_t i = 0; i < dialogItems_.size(); ++i)
        if (dialogItems_[i].id == commandId) CDockBarTools::ShowDialog(DialogOf(i));
}

void MainFrameRegistry::HideAll() {
    for (QDialog* dialog : dialogs_)
        if (dialog) dialog->hide();
    for (CDynamicToolbarItem& item : viewItems_) {
        if (!item.window) continue;
        item.visible = false;
        SendShowMessageView(dynamic_cast<TabbedView*>(item.window), false);
    }
}
