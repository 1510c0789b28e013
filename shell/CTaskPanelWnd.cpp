/*
 * Draws a vertical stack of collapsible groups, each a caption followed, when expanded, by item
 * rows with optional icons. A left click on an item is reported through ItemClicked. No positions
 * are stored: CaptionRect, ItemRect and the hit tests recompute them from groups_ on each call, so
 * a change only needs updateGeometry and update. hotItem_ and pressedItem_ hold item ids, with 0
 * meaning none.
 */
#include "shell/CTaskPanelWnd.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

CTaskPanelWnd::CTaskPanelWnd(QWidget* parent) : QWidget(parent) {
    // Mouse moves arrive even without a button held, which keeps the hover item current.
    setMouseTracking(true);
    // paintEvent fills the whole rect first, so Qt need not clear the background before painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

int CTaskPanelWnd::AddGroup(int id, const QString& caption) {
    // Groups start expanded; the returned index is what the other group calls take.
    groups_.push_back({id, caption, {}, true});
    updateGeometry();
    update();
    return static_cast<int>(groups_.size()) - 1;
}

bool CTaskPanelWnd::AddItem(int groupIndex, int itemId, const QString& caption) {
    if (groupIndex < 0 || groupIndex >= GroupCount()) return false;
    groups_[groupIndex].items.push_back({itemId, caption});
    updateGeometry();
    update();
    return true;
}

void CTaskPanelWnd::SetImages(const std::vector<int>& ids, const std::vector<QPixmap>& images) {
    // Ids and images pair up by position, up to the shorter list. A later image for the same id
    // replaces the earlier one.
    for (size_t i = 0; i < ids.size() && i < images.size(); ++i) images_[ids[i]] = images[i];
    update();
}

QString CTaskPanelWnd::GroupCaption(int groupIndex) const {
    return groupIndex >= 0 && groupIndex < GroupCount() ? groups_[groupIndex].caption : QString();
}

std::vector<int> CTaskPanelWnd::GroupItems(int groupIndex) const {
    std::vector<int> ids;
    if (groupIndex < 0 || groupIndex >= GroupCount()) return ids;
    for (const Item& item : groups_[groupIndex].items) ids.push_back(item.id);
    return ids;
}

QString CTaskPanelWnd::ItemCaption(int itemId) const {
    for (const Group& group : groups_)
        for (const Item& item : group.items)
            if (item.id == itemId) return item.caption;
    return QString();
}

void CTaskPanelWnd::SetGroupExpanded(int groupIndex, bool expanded) {
    if (groupIndex < 0 || groupIndex >= GroupCount()) return;
    groups_[groupIndex].expanded = expanded;
    updateGeometry();
    update();
}

bool CTaskPanelWnd::IsGroupExpanded(int groupIndex) const {
    return groupIndex >= 0 && groupIndex < GroupCount() && groups_[groupIndex].expanded;
}

void CTaskPanelWnd::RefreshMetrics() {
    theme_.RefreshMetrics();
    updateGeometry();
    update();
}

int CTaskPanelWnd::ItemHeight() const {
    const QMargins m = theme_.ItemInnerMargins();
    // A row is as high as the taller of icon and text, plus the margins. For example, an icon size
    // of 16, a font 13 px high and margins of 4 and 4 give 24.
    return std::max(kIconSize, fontMetrics().height()) + m.top() + m.bottom();
}

QRect CTaskPanelWnd::CaptionRect(int groupIndex) const {
    int y = 0;
    for (int g = 0; g < GroupCount(); ++g) {
        if (g == groupIndex) return QRect(0, y, width(), theme_.GroupCaptionHeight());
        y += theme_.GroupCaptionHeight();
        if (groups_[g].expanded) y += ItemHeight() * static_cast<int>(groups_[g].items.size());
    }
    // An index out of range gives an empty rect, which contains no point.
    return QRect();
}

QRect CTaskPanelWnd::ItemRect(int itemId) const {
    for (int g = 0; g < GroupCount(); ++g) {
        // Items of a collapsed group get an empty rect, so hit tests never find them.
        if (!groups_[g].expanded) continue;
        const QRect caption = CaptionRect(g);
        for (size_t i = 0; i < groups_[g].items.size(); ++i)
            if (groups_[g].items[i].id == itemId)
                return QRect(0, caption.bottom() + 1 + ItemHeight() * static_cast<int>(i), width(),
                             ItemHeight());
    }
    return QRect();
}

int CTaskPanelWnd::ItemAt(const QPoint& pos) const {
    for (const Group& group : groups_)
        for (const Item& item : group.items)
            if (ItemRect(item.id).contains(pos)) return item.id;
    return 0;
}

int CTaskPanelWnd::CaptionAt(const QPoint& pos) const {
    for (int g = 0; g < GroupCount(); ++g)
        if (CaptionRect(g).contains(pos)) return g;
    return -1;
}

QSize CTaskPanelWnd::sizeHint() const {
    int height = 0;
    // Wide enough for every caption whole: the system's fonts are wider than the ones it was drawn for.
    int width = kMinimumWidth;
    const QMargins m = theme_.ItemInnerMargins();
    const QFontMetrics captionMetrics(theme_.CaptionFont());
    for (const Group& group : groups_) {
        height += theme_.GroupCaptionHeight();
        if (group.expanded) height += ItemHeight() * static_cast<int>(group.items.size());
        // Width covers the widest caption plus kCaptionSpace, and the widest item row: margins,
        // icon, gap, text and 2 more pixels. Items of collapsed groups still count, so expanding
        // never widens the panel.
        width = std::max(width, captionMetrics.horizontalAdvance(group.caption) + kCaptionSpace);
        for (const Item& item : group.items)
            width = std::max(width, m.left() + kIconSize + kIconGap + fontMetrics().horizontalAdvance(item.caption) +
                                        m.right() + 2);
    }
    return QSize(width, height);
}

// The panel may be narrowed to kMinimumWidth, where item texts are elided, but never made shorter
// than all its rows.
QSize CTaskPanelWnd::minimumSizeHint() const { return QSize(kMinimumWidth, sizeHint().height()); }

void CTaskPanelWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), theme_.Background());
    const QMargins m = theme_.ItemInnerMargins();
    for (int g = 0; g < GroupCount(); ++g) {
        const Group& group = groups_[g];
        const QRect caption = CaptionRect(g);
        theme_.DrawGroupCaptionBackground(painter, caption, true, group.expanded);
        theme_.DrawGroupCaptionText(painter, caption, group.caption, false);
        if (!group.expanded) continue;
        for (const Item& item : group.items) {
            const QRect r = ItemRect(item.id);
            theme_.DrawItemBackground(painter, r.adjusted(1, 0, -1, 0),
                                      item.id == hotItem_ || item.id == pressedItem_);
            const QRect inner = r.marginsRemoved(m);
            auto image = images_.find(item.id);
            // The icon is centred vertically in the row's inner area; the text starts after the
            // icon space whether or not an image is set.
            if (image != images_.end())
                painter.drawPixmap(inner.left(), inner.top() + (inner.height() - kIconSize) / 2,
                                   image->second);
            const QRect text = inner.adjusted(kIconSize + kIconGap, 0, 0, 0);
            painter.setFont(font());
            painter.setPen(theme_.ItemTextColour());
            painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                             fontMetrics().elidedText(item.caption, Qt::ElideRight, text.width()));
        }
    }
}

void CTaskPanelWnd::mouseMoveEvent(QMouseEvent* event) {
    const int hot = ItemAt(event->position().toPoint());
    if (hot != hotItem_) {
        hotItem_ = hot;
        update();
    }
}

void CTaskPanelWnd::mousePressEvent(QMouseEvent* event) {
    // A right click on an item is taken and does nothing.
    if (event->button() != Qt::LeftButton) return;
    pressedItem_ = ItemAt(event->position().toPoint());
    update();
}

void CTaskPanelWnd::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint pos = event->position().toPoint();
    const int pressed = pressedItem_;
    pressedItem_ = 0;
    update();
    if (pressed != 0) {
        // A click counts only when the button is released over the same item it was pressed on;
        // moving off the item cancels it.
        if (ItemAt(pos) == pressed) emit ItemClicked(pressed);
        return;
    }
    // A release that did not begin on an item toggles the group whose caption it lands on.
    const int group = CaptionAt(pos);
    if (group >= 0) SetGroupExpanded(group, !IsGroupExpanded(group));
}

void CTaskPanelWnd::leaveEvent(QEvent*) {
    // Leaving the panel drops the hover highlight, which mouse moves alone would not clear.
    hotItem_ = 0;
    update();
}
