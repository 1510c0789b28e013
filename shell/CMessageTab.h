#pragma once
// The tab host of the message views. Every view is its child from registration on; a view shown
// has one tab, a hidden view none. The host tells the view whose tab stops being current before
// the view whose tab becomes current, and keeps the tab of a view with flag bit 0 from closing.

#include <QPointer>
#include <QString>
#include <QTabWidget>
#include <vector>

#include "frameapi/MessageTabHost.h"
#include "frameapi/TabbedView.h"
#include "platform/MessageRouter.h"
#include "platform/MessageTarget.h"
#include "shell/CMessageTabColorSet.h"

class CMessageTab : public QTabWidget, public MessageTabHost, public MessageTarget {
    Q_OBJECT

  public:
    static constexpr int kControlId = 137;
    // Flag bit 0: the tab cannot be closed by its close button.
    static constexpr int kFlagKeepOpen = TabbedView::kViewFlagAlwaysSubscribed;

    // The record of a view added to the host; copied by value.
    class _CGridItemInternal {
      public:
        _CGridItemInternal() = default;
        _CGridItemInternal(int value, int flags, TabbedView* view, const QString& title)
            : value(value), flags(flags), view(view), title(title) {}
        virtual ~_CGridItemInternal() = default;

        int value = 0;
        int flags = 0;
        TabbedView* view = nullptr;
        QString title;
    };

    // A window of the router, which outlives the tab host.
    explicit CMessageTab(MessageRouter& router, QWidget* parent = nullptr);
    ~CMessageTab() override;

    // Titles the view, makes the host its parent, hides it and records it; no tab is added.
    bool AddView(const QString& title, const int& value, const int& flags, TabbedView* view);
    // show: selects the view's tab, appending it with the view's own title when absent;
    // hide: removes the view's tab. The title argument is not used.
    void ShowViewTab(bool show, const QString& title, TabbedView* view) override;

    // WM_SHOW_MESSAGE_VIEW sent to the host: wParam nonzero shows, 0 hides; lParam points to a
    // record whose view is used. Returns 1.
    intptr_t OnShowMessageView(uintptr_t wParam, intptr_t lParam);
    intptr_t OnWindowMessage(WindowMessage& msg) override;
    WindowHandle GetWindowHandle() const { return handle_; }

    const std::vector<_CGridItemInternal>& GetRecords() const { return records_; }
    int FindTab(const QWidget* view) const;
    bool HasCloseButton(int index) const;
    // The view of the current tab, null when there is none.
    QWidget* GetActiveView() const { return activeView_; }
    const CMessageTabColorSet& GetColorSet() const { return colorSet_; }

  private:
    void OnCurrentChanged(int index);
    void OnCloseButtonClicked();
    const _CGridItemInternal* FindRecord(const QWidget* view) const;

    std::vector<_CGridItemInternal> records_;
    QPointer<QWidget> activeView_;
    CMessageTabColorSet colorSet_;
    MessageRouter& router_;
    const WindowHandle handle_;
};
