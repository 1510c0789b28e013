#include "shell/PaneTrafficDelegate.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {

QStyle* StyleOf(const QStyleOptionViewItem& option) {
    return option.widget != nullptr ? option.widget->style() : QApplication::style();
}

// The style's room either side of an item's text.
int TextMargin(const QStyleOptionViewItem& option) {
    return StyleOf(option)->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
}

}  // namespace

PaneTrafficDelegate::PaneTrafficDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

bool PaneTrafficDelegate::IsPlain(const QStyleOptionViewItem& option) {
    constexpr QStyle::State kMarked =
        QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver | QStyle::State_Editing;
    constexpr QStyleOptionViewItem::ViewItemFeatures kDrawnOwnWay =
        QStyleOptionViewItem::Alternate | QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::WrapText;
    if ((option.state & kMarked) || (option.features & kDrawnOwnWay)) return false;
    if (option.backgroundBrush.style() != Qt::NoBrush) return false;
    if (option.decorationPosition != QStyleOptionViewItem::Left) return false;
    // Other characters may take their glyphs from another font, which changes the line's height.
    return std::all_of(option.text.cbegin(), option.text.cend(),
                       [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; });
}

const PaneTrafficDelegate::Places& PaneTrafficDelegate::PlacesFor(const QStyleOptionViewItem& option) const {
    if (places_.valid && places_.rowSize == option.rect.size() && places_.iconSize == option.decorationSize &&
        places_.font == option.font && places_.direction == option.direction)
        return places_;
    QStyleOptionViewItem atOrigin = option;
    atOrigin.rect.moveTo(0, 0);
    QStyle* style = StyleOf(option);
    const QRect icon = style->subElementRect(QStyle::SE_ItemViewItemDecoration, &atOrigin, option.widget);
    const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &atOrigin, option.widget);
    // One line of text, centred in the text's box as the style lays it out.
    const QFontMetricsF metrics(option.font);
    const int lineHeight = int(std::ceil(metrics.ascent() + metrics.descent()));
    places_.rowSize = option.rect.size();
    places_.iconSize = option.decorationSize;
    places_.font = option.font;
    places_.direction = option.direction;
    places_.icon = icon;
    places_.text = QPoint(text.left() + TextMargin(option), text.top() + (text.height() - lineHeight) / 2);
    places_.valid = true;
    return places_;
}

void PaneTrafficDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    QStyleOptionViewItem row = option;
    initStyleOption(&row, index);
    if (!IsPlain(row) || row.direction != Qt::LeftToRight) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const Places& places = PlacesFor(row);
    const QPoint origin = row.rect.topLeft() + places.text;
    // Laid out once per text; the style lays a row out three or four times at every paint.
    const ShapedLineCache::Line& text = lines_.Get(row.text, row.font);
    // A text the row is too narrow for the style cuts; it paints that row itself.
    if (origin.x() + text.naturalWidth + TextMargin(row) > row.rect.right() + 1) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QPalette::ColorGroup group = (row.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(row.state & QStyle::State_Active)) group = QPalette::Inactive;
    painter->save();
    painter->setClipRect(row.rect);
    const QIcon::Mode mode = (row.state & QStyle::State_Enabled) ? QIcon::Normal : QIcon::Disabled;
    const QIcon::State state = (row.state & QStyle::State_Open) ? QIcon::On : QIcon::Off;
    row.icon.paint(painter, places.icon.translated(row.rect.topLeft()), row.decorationAlignment, mode, state);
    painter->setPen(row.palette.color(group, QPalette::Text));
    text.layout->draw(painter, origin);
    painter->restore();
}
