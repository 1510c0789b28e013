#include "shell/CPaneTrafficList.h"

#include <QAccessible>
#include <QEvent>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <algorithm>
#include <cmath>
#include <utility>

#include "widgets/ImageListBitmaps.h"

CPaneTrafficList::CPaneTrafficList(const PaneJournal& journal, int controlId, QWidget* parent)
    : QListView(parent),
      journal_(journal),
      images_(ImageListBitmaps::kTrafficBitmap, ImageListBitmaps::kImageSize, ImageListBitmaps::kImageSize, 0,
              0, ImageListBitmaps::kMaskColor),
      advances_(font()),
      rows_(images_, [this](const QString& text) { return advances_.Width(text); }) {
    setObjectName(QStringLiteral("Tree%1").arg(controlId));
    setModel(&rows_);
    setItemDelegate(&delegate_);
    setUniformItemSizes(true);
    setIconSize(images_.GetImageSize());
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void CPaneTrafficList::Follow(int trimmed) {
    if (trimmed < 0) return;
    backlog_.Note(trimmed);
    catchUpTimer_.Arrived();
}

void CPaneTrafficList::CatchUp() {
    catchUpTimer_.Flushed();
    if (backlog_.IsEmpty()) return;
    QScrollBar* bar = verticalScrollBar();
    const bool atEnd = bar->value() == bar->maximum();
    const int shownFrom = bar->value();
    const auto& lines = journal_.Lines();
    const PaneJournalBacklog::Plan plan = backlog_.Take(size_t(rows_.rowCount()), lines.size());
    const auto appended = lines.end() - std::ptrdiff_t(plan.appendFromBack);
    // A full list following the newest line, nothing in it marked: each row shows another line,
    // and nothing is laid out again unless the rows' size changed.
    if (atEnd && plan.removeFromFront == plan.appendFromBack && !selectionModel()->hasSelection() &&
        !currentIndex().isValid()) {
        shifting_ = true;
        const bool sameSize = rows_.Shift(appended, lines.end());
        shifting_ = false;
        if (!sameSize) {
            doItemsLayout();
            scrollToBottom();
        }
        return;
    }
    rows_.Update(int(plan.removeFromFront), appended, lines.end());
    if (atEnd) {
        scrollToBottom();
    } else if (verticalScrollMode() == QAbstractItemView::ScrollPerItem) {
        // The rows the user scrolled to stay in view while older ones go.
        bar->setValue(std::max(0, shownFrom - int(plan.removeFromFront)));
    }
}

void CPaneTrafficList::Clear() {
    backlog_.Clear();
    catchUpTimer_.Flushed();
    rows_.Clear();
}

void CPaneTrafficList::doItemsLayout() {
    // Rows are measured by their text's width; what the style adds beside the text and the height
    // of a row are taken once from the first row as the style lays it out.
    if (!rows_.HasRowChrome() && rows_.rowCount() > 0) {
        const QModelIndex first = rows_.index(0);
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        const QSize laidOut = itemDelegateForIndex(first)->sizeHint(option, first);
        const int textWidth = int(std::ceil(advances_.Width(first.data().toString())));
        rows_.SetRowChrome(QSize(std::max(0, laidOut.width() - textWidth), laidOut.height()));
    }
    QListView::doItemsLayout();
    if (std::exchange(followAfterLayout_, false)) scrollToBottom();
}

void CPaneTrafficList::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                   const QList<int>& roles) {
    // Rows of unchanged size need only be painted again: the list view would lay them all out, and
    // the item view would work out the place of every row though each one shown changed.
    if (shifting_) {
        if (QAccessible::isActive()) {
            QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
        } else {
            viewport()->update();
        }
        return;
    }
    QListView::dataChanged(topLeft, bottomRight, roles);
}

void CPaneTrafficList::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // Rows of another height move the end: a list that followed its newest line goes on.
        const QScrollBar* bar = verticalScrollBar();
        followAfterLayout_ = followAfterLayout_ || bar->value() == bar->maximum();
        advances_ = CharacterAdvances(font());
        rows_.MeasureAgain();
    }
    QListView::changeEvent(event);
}

void CPaneTrafficList::keyPressEvent(QKeyEvent* event) {
    CatchUp();
    QListView::keyPressEvent(event);
}
