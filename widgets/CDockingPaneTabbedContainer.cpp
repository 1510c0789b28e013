/*
 * Draws a pane's title bar with a row of caption buttons at its right end; which buttons show
 * follows the pane's options as the manager reports them. Mouse tracking keeps a hot button for
 * hover painting. A press records the pressed button, and the release calls ClickButton only when
 * it lands on that same button. Mouse events away from any button are ignored, so the dock widget
 * beneath can drag the pane.
 */
#include "widgets/CDockingPaneTabbedContainer.h"

#include <QDockWidget>
#include <QMouseEvent>
#include <QPainter>

#include "widgets/DockingPaneCaptionHost.h"
#include "widgets/CDockingPaneWndTheme.h"

CDockingPaneTabbedContainer::CDockingPaneTabbedContainer(DockingPaneCaptionHost* manager, QDockWidget* pane)
    : QWidget(pane), manager_(manager), pane_(pane) {
    setMouseTracking(true);
}

bool CDockingPaneTabbedContainer::IsButtonVisible(int buttonId) const {
    const int options = manager_->GetPaneOptions(pane_);
    switch (buttonId) {
        case kRefreshButtonId:
            return (options & DockingPaneCaptionHost::kPaneRefreshable) != 0;
        case kCloseButtonId:
            // The test is inverted: close shows unless the pane is marked not closeable.
            return (options & DockingPaneCaptionHost::kPaneNoCloseable) == 0;
        case kMenuButtonId:
            return (options & DockingPaneCaptionHost::kPaneHasMenuButton) != 0;
        default:
            return false;
    }
}

QList<int> CDockingPaneTabbedContainer::VisibleButtons() const {
    // The refresh button comes after the kit's own buttons.
    QList<int> buttons;
    for (int id : {kMenuButtonId, kCloseButtonId, kRefreshButtonId})
        if (IsButtonVisible(id)) buttons.append(id);
    return buttons;
}

QRect CDockingPaneTabbedContainer::ButtonRect(int buttonId) const {
    const QList<int> buttons = VisibleButtons();
    const qsizetype index = buttons.indexOf(buttonId);
    if (index < 0) return QRect();
    const int size = CDockingPaneWndTheme::kCaptionButtonSize;
    // The row ends one pixel further right than the caption's inner edge.
    const int right = width() + 1;
    // Buttons fill leftward from the right. With all three visible, size 20 and width 100, right
    // is 101, so refresh starts at 81, close at 61 and menu at 41.
    const int left = right - size * static_cast<int>(buttons.size() - index);
    return QRect(left, (height() - size) / 2, size, size);
}

int CDockingPaneTabbedContainer::ButtonAt(const QPoint& pos) const {
    for (int id : VisibleButtons())
        if (ButtonRect(id).contains(pos)) return id;
    return 0;
}

void CDockingPaneTabbedContainer::ClickButton(int buttonId) {
    if (!IsButtonVisible(buttonId)) return;
    if (buttonId == kCloseButtonId) pane_->close();
    if (buttonId == kRefreshButtonId) manager_->NotifyRefresh(pane_);
    if (buttonId == kMenuButtonId)
        manager_->NotifyContextMenu(pane_, mapToGlobal(ButtonRect(buttonId).bottomLeft()));
}

QSize CDockingPaneTabbedContainer::sizeHint() const {
    // Room for four buttons, 80 pixels, at the theme's caption height.
    return QSize(CDockingPaneWndTheme::kCaptionButtonSize * 4, manager_->GetTheme().CaptionRectHeight());
}

QSize CDockingPaneTabbedContainer::minimumSizeHint() const { return sizeHint(); }

void CDockingPaneTabbedContainer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const CDockingPaneWndTheme& theme = manager_->GetTheme();
    theme.DrawCaption(painter, rect(), pane_->windowTitle());
    for (int id : VisibleButtons()) {
        // Pressed wins over hot: 2 is pressed, 1 hot, 0 normal, the values DrawCaptionButton
        // expects.
        const int state = pressedButton_ == id ? 2 : (hotButton_ == id ? 1 : 0);
        theme.DrawCaptionButton(painter, ButtonRect(id), id, state);
    }
}

void CDockingPaneTabbedContainer::mouseMoveEvent(QMouseEvent* event) {
    const int hot = ButtonAt(event->position().toPoint());
    if (hot != hotButton_) {
        hotButton_ = hot;
        update();
    }
    if (hot == 0 && pressedButton_ == 0) event->ignore();  // lets the dock widget drag the pane
}

void CDockingPaneTabbedContainer::mousePressEvent(QMouseEvent* event) {
    // Only a left press on a button is taken; anything else clears the pressed button and passes
    // the event on.
    pressedButton_ = event->button() == Qt::LeftButton ? ButtonAt(event->position().toPoint()) : 0;
    if (pressedButton_ == 0) {
        event->ignore();
        return;
    }
    update();
}

void CDockingPaneTabbedContainer::mouseReleaseEvent(QMouseEvent* event) {
    const int pressed = pressedButton_;
    pressedButton_ = 0;
    if (pressed == 0) {
        event->ignore();
        return;
    }
    update();
    // Releasing off the button drops the click, though the pressed look is still cleared above.
    if (ButtonAt(event->position().toPoint()) == pressed) ClickButton(pressed);
}

void CDockingPaneTabbedContainer::leaveEvent(QEvent*) {
    hotButton_ = 0;
    update();
}
