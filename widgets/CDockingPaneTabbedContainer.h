#pragma once
// The caption of a docking pane: the pane's title in the theme's colours, the close button when
// the pane may be closed, and the "refresh" button (4001) when the pane's options include 0x1000.

#include <QWidget>

class DockingPaneCaptionHost;
class QDockWidget;

class CDockingPaneTabbedContainer : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kRefreshButtonId = 4001;
    static constexpr int kCloseButtonId = 9457;
    static constexpr int kMenuButtonId = 9460;

    CDockingPaneTabbedContainer(DockingPaneCaptionHost* manager, QDockWidget* pane);

    // Caption buttons from the left, visible ones only.
    QList<int> VisibleButtons() const;
    bool IsButtonVisible(int buttonId) const;
    QRect ButtonRect(int buttonId) const;
    // What a click on the button does: the kit-like handling, then the refresh notification.
    void ClickButton(int buttonId);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    int ButtonAt(const QPoint& pos) const;

    DockingPaneCaptionHost* manager_;
    QDockWidget* pane_;
    int hotButton_ = 0;
    int pressedButton_ = 0;
};
