#pragma once
// The docking-pane manager of a main window: creates the panes as dock widgets with their ids,
// captions, sizes and options, gives them the theme's caption, and reports pane requests and
// refresh clicks to its owner.

#include <QDockWidget>
#include <QObject>
#include <QSize>
#include <map>
#include <memory>

#include "shell/CDockingPaneWndTheme.h"

class QMainWindow;

class CDockingPaneWnd : public QObject {
    Q_OBJECT

  public:
    // Pane options.
    static constexpr int kPaneNoCloseable = 0x0001;
    static constexpr int kPaneNoFloatable = 0x0004;
    static constexpr int kPaneNoCaption = 0x0008;
    static constexpr int kPaneHasMenuButton = 0x0080;
    static constexpr int kPaneRefreshable = 0x1000;  // shows the refresh caption button

    // Notification codes.
    static constexpr int kNotifyShowWindow = 1;  // a pane asks for its window
    static constexpr int kNotifyRefresh = 10;    // the refresh button of the selected pane

    CDockingPaneWnd();
    ~CDockingPaneWnd() override;

    // The manager works on the site's dock areas from now on.
    void InstallDockingPanes(QMainWindow* site);
    QMainWindow* GetSite() const { return site_; }

    void SetTheme(std::unique_ptr<CDockingPaneWndTheme> theme);
    const CDockingPaneWndTheme& GetTheme() const { return *theme_; }
    // Applies the theme's metrics and colours to the site.
    void RefreshMetrics();

    // A pane docked at the side of the site; size is its docked width and height.
    QDockWidget* CreatePane(int id, const QString& caption, QSize size, Qt::DockWidgetArea area, int options);
    // A pane docked to the right of (or below) an existing pane.
    QDockWidget* CreatePaneNextTo(int id, const QString& caption, QSize size, int neighbourId,
                                  Qt::Orientation orientation, int options);
    QDockWidget* FindPane(int id) const;
    int GetPaneId(const QDockWidget* pane) const;
    int GetPaneOptions(const QDockWidget* pane) const;
    void SetPaneOptions(int id, int options);
    // Asks the owner for the window of every pane that has none yet (notification 1).
    void RequestPaneWindows();
    bool HasWindow(int id) const;
    void AttachWindow(int id, QWidget* window);
    void ShowPane(int id, bool setFocus);

    // Called by a pane caption's refresh button.
    void NotifyRefresh(QDockWidget* pane);

  signals:
    // code 1: the pane wants its window; code 10: refresh clicked on the pane.
    void PaneNotification(int code, QDockWidget* pane);

  private:
    QDockWidget* MakePane(int id, const QString& caption, int options);

    QMainWindow* site_ = nullptr;
    std::unique_ptr<CDockingPaneWndTheme> theme_;
    std::map<int, QDockWidget*> panes_;
    std::map<const QDockWidget*, int> options_;
    std::map<int, bool> attached_;
};
