#pragma once
// What a pane's caption needs of the pane manager: the theme it draws with, the pane's options,
// and where its refresh and menu buttons report.

class CDockingPaneWndTheme;
class QDockWidget;
class QPoint;

class DockingPaneCaptionHost {
  public:
    // Pane options.
    static constexpr int kPaneNoCloseable = 0x0001;  // no close button on the caption
    static constexpr int kPaneNoHideable = 0x0002;   // no auto-hide button
    static constexpr int kPaneNoFloatable = 0x0004;
    static constexpr int kPaneNoCaption = 0x0008;
    static constexpr int kPaneHasMenuButton = 0x0010;  // the caption's menu button
    static constexpr int kPaneRefreshable = 0x1000;    // shows the refresh caption button

    virtual const CDockingPaneWndTheme& GetTheme() const = 0;
    // The pane's own options with the default ones.
    virtual int GetPaneOptions(const QDockWidget* pane) const = 0;
    virtual void NotifyRefresh(QDockWidget* pane) = 0;
    virtual void NotifyContextMenu(QDockWidget* pane, const QPoint& screenPoint) = 0;

  protected:
    ~DockingPaneCaptionHost() = default;
};
