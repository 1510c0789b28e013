#pragma once
// The docking-pane manager of a main window or of a message view's docking site: creates the
// panes as dock widgets with their ids, captions, sizes, sides and options, gives them the
// theme's caption, and reports to its owner (PaneNotification): a pane asking for its window
// (1), a pane action the owner may cancel (4), a context menu (5), a refresh click (10).
//
// Attaching a pane to another pane's container (action 6) goes through notification 4; a site
// whose owner refuses it is installed without tabbed docks, so no drag can attach either.

#include <QDockWidget>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <map>
#include <memory>

#include "widgets/CDockingPaneWndTheme.h"
#include "widgets/DockingPaneCaptionHost.h"

class QMainWindow;

class CDockingPaneWnd : public QObject, public DockingPaneCaptionHost {
    Q_OBJECT

  public:
    // Pane options: DockingPaneCaptionHost's kPane*.

    // Notification codes.
    static constexpr int kNotifyShowWindow = 1;   // a pane asks for its window
    static constexpr int kNotifyAction = 4;       // a pane action; the owner may cancel it
    static constexpr int kNotifyContextMenu = 5;  // a context menu asked for on a pane
    static constexpr int kNotifyRefresh = 10;     // the refresh button of the selected pane

    // Pane actions of notification 4.
    static constexpr int kActionAttach = 6;  // a pane joins another pane's container

    // Where a pane docks against its neighbour.
    enum class Side { Left, Right, Top, Bottom };

    // The record of a notification; the owner sets cancel to refuse an action.
    struct Notification {
        int code = 0;
        QDockWidget* pane = nullptr;
        int action = 0;
        bool cancel = false;
        QPoint point;  // screen point of a context menu
    };

    CDockingPaneWnd();
    ~CDockingPaneWnd() override;

    // The manager works on the site's dock areas from now on. attachAllowed false: panes are
    // never tabbed together by a drag.
    void InstallDockingPanes(QMainWindow* site, bool attachAllowed = true);
    // Or-ed into the options of every pane, those made before included; 0 unless set.
    void SetDefaultPaneOptions(int options);
    int GetDefaultPaneOptions() const { return defaultOptions_; }
    QMainWindow* GetSite() const { return site_; }

    void SetTheme(std::unique_ptr<CDockingPaneWndTheme> theme);
    const CDockingPaneWndTheme& GetTheme() const override { return *theme_; }
    // Applies the theme's metrics and colours to the site.
    void RefreshMetrics();

    // A pane docked at the side of the site; size is its docked width and height.
    QDockWidget* CreatePane(int id, const QString& caption, QSize size, Qt::DockWidgetArea area, int options);
    // A pane docked on one side of an existing pane, which keeps the rest of its place.
    QDockWidget* CreatePaneNextTo(int id, const QString& caption, QSize size, int neighbourId, Side side,
                                  int options);
    QDockWidget* FindPane(int id) const;
    int GetPaneId(const QDockWidget* pane) const;
    int GetPaneOptions(const QDockWidget* pane) const override;
    void SetPaneOptions(int id, int options);
    // Action 6 through notification 4: the pane joins the target's container unless the owner
    // cancels. False when cancelled or either pane is unknown.
    bool AttachPane(int id, int targetId);
    // Asks the owner for the window of every pane that has none yet (notification 1).
    void RequestPaneWindows();
    bool HasWindow(int id) const;
    void AttachWindow(int id, QWidget* window);
    void ShowPane(int id, bool setFocus);

    // Called by a pane caption's refresh and menu buttons.
    void NotifyRefresh(QDockWidget* pane) override;
    void NotifyContextMenu(QDockWidget* pane, const QPoint& screenPoint) override;

  Q_SIGNALS:
    // Delivered at once; the record lives for the call.
    void PaneNotification(CDockingPaneWnd::Notification* record);

  private:
    QDockWidget* MakePane(int id, const QString& caption, int options);
    void ApplyFeatures(QDockWidget* pane);
    void Notify(Notification& record);

    QMainWindow* site_ = nullptr;
    int defaultOptions_ = 0;
    std::unique_ptr<CDockingPaneWndTheme> theme_;
    std::map<int, QDockWidget*> panes_;
    std::map<const QDockWidget*, int> options_;
    std::map<int, bool> attached_;
};
