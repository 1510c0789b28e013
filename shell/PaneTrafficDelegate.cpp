#include "shell/PaneTrafficDelegate.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QBrush>
#include <QPainter>
#include <QPaintDevice>
#include <QPalette>
#include <QRectF>
#include <QSizeF>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <functional>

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

size_t PaneTrafficDelegate::PictureKeyHash::operator()(const PictureKey& key) const {
    return size_t(qHash(key.text)) ^ (std::hash<qint64>()(key.icon) * 31);
}

PaneTrafficDelegate::Picture PaneTrafficDelegate::Paint(const QStyleOptionViewItem& row,
                                                        const PictureLook& look) const {
    // Laid out once per text; the style lays a row out three or four times at every paint.
    const ShapedLineCache::Line& text = lines_.Get(row.text, row.font);
    // Room beyond the text's advance for glyphs that reach past it; the row cuts the picture.
    const int width = look.text.x() + int(std::ceil(text.naturalWidth)) + look.height;
    Picture picture{QPixmap(QSize(width, look.height) * look.pixelRatio), text.naturalWidth};
    picture.pixmap.setDevicePixelRatio(look.pixelRatio);
    picture.pixmap.fill(look.background);
    QPainter painter(&picture.pixmap);
    const QIcon::Mode mode = look.enabled ? QIcon::Normal : QIcon::Disabled;
    row.icon.paint(&painter, look.icon, row.decorationAlignment, mode, QIcon::Off);
    painter.setPen(look.pen);
    text.layout->draw(&painter, look.text);
    return picture;
}

void PaneTrafficDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    QStyleOptionViewItem row = option;
    initStyleOption(&row, index);
    // Painted on the view's plain background, which the picture's own background then matches.
    const QBrush& background = row.palette.brush(QPalette::Base);
    if (!IsPlain(row) || row.direction != Qt::LeftToRight || (row.state & QStyle::State_Open) ||
        background.style() != Qt::SolidPattern || !background.isOpaque()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const Places& places = PlacesFor(row);
    const bool enabled = (row.state & QStyle::State_Enabled) != 0;
    QPalette::ColorGroup group = enabled ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(row.state & QStyle::State_Active)) group = QPalette::Inactive;
    const PictureLook look{row.font,
                           places.icon,
                           places.text,
                           row.rect.height(),
                           row.palette.color(group, QPalette::Text),
                           row.palette.color(group, QPalette::Base),
                           painter->device()->devicePixelRatioF(),
                           enabled};
    if (!(look == look_)) {
        pictures_.Clear();
        look_ = look;
    }
    const Picture& picture =
        pictures_.Get(PictureKey{row.text, row.icon.cacheKey()}, [&] { return Paint(row, look); });
    // A text the row is too narrow for the style cuts; it paints that row itself.
    const QPoint origin = row.rect.topLeft() + places.text;
    if (origin.x() + picture.textWidth + TextMargin(row) > row.rect.right() + 1) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const int shownWidth = std::min(row.rect.width(), int(picture.pixmap.deviceIndependentSize().width()));
    painter->drawPixmap(QRectF(row.rect.topLeft(), QSizeF(shownWidth, look.height)), picture.pixmap,
                        QRectF(0, 0, shownWidth * look.pixelRatio, look.height * look.pixelRatio));
}
