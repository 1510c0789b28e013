/*
 * Stacks the item buttons along the bottom edge, first item on top, and gives the area above them
 * to the selected item's client. Layout runs after each add, select and resize, so client geometry
 * and visibility stay in step. Painting and clicks both find buttons through ItemRect.
 */
#include "shell/CShortcutBarWnd.h"

#include <QMouseEvent>
#include <QPainter>

CShortcutBarWnd::CShortcutBarWnd(QWidget* parent) : QWidget(parent) {}

void CShortcutBarWnd::AddItem(int id, const QString& caption, QWidget* client) {
    if (client) client->setParent(this);
    items_.push_back({id, caption, client});
    Layout();
}

void CShortcutBarWnd::SelectItem(int id) {
    selected_ = id;
    Layout();
    update();
}

QWidget* CShortcutBarWnd::GetClient(int id) const {
    for (const Item& item : items_)
        if (item.id == id) return item.client;
    return nullptr;
}

QRect CShortcutBarWnd::ItemRect(size_t index) const {
    // Items are counted up from the bottom edge. With 3 items in a bar 200 high, index 0 starts at
    // 200 - 96 = 104 and index 2 at 168.
    const int top = height() - kItemHeight * static_cast<int>(items_.size() - index);
    return QRect(0, top, width(), kItemHeight);
}

void CShortcutBarWnd::Layout() {
    const int clientHeight = std::max(0, height() - kItemHeight * static_cast<int>(items_.size()));
    for (const Item& item : items_) {
        if (!item.client) continue;
        item.client->setGeometry(0, 0, width(), clientHeight);
        // Only the selected client is shown; while selected_ is still 0, none is, unless an item
        // has id 0.
        item.client->setVisible(item.id == selected_);
    }
}

void CShortcutBarWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (items_.empty()) theme_.DrawFrame(painter, rect());
    for (size_t i = 0; i < items_.size(); ++i)
        theme_.DrawItem(painter, ItemRect(i), items_[i].caption, items_[i].id == selected_ ? 3 : 0);
}

void CShortcutBarWnd::resizeEvent(QResizeEvent*) { Layout(); }

void CShortcutBarWnd::mouseReleaseEvent(QMouseEvent* event) {
    for (size_t i = 0; i < items_.size(); ++i)
        if (ItemRect(i).contains(event->position().toPoint())) SelectItem(items_[i].id);
}
