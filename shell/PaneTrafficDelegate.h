#pragma once
// Paints a traffic pane's rows (CPaneTrafficList). A plain row (not selected, without the keyboard
// focus or the pointer, its text printable ASCII) is drawn as the style draws it, icon and text at
// the places the style gives a row of that size, which are asked once per size, its text laid out
// once and kept while it is painted again; on a plain background the row is painted once into a
// picture, kept while the same text and image are painted again. Any other row the style paints
// itself. Laying a row out through the style shapes its text three or four times at every paint,
// which a fast stream cannot afford.

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStyledItemDelegate>
#include <cstddef>
#include <cstdint>

#include "shell/RecentlyUsedMap.h"
#include "shell/ShapedLineCache.h"

class PaneTrafficDelegate : public QStyledItemDelegate {
  public:
    explicit PaneTrafficDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  private:
    // Where the style puts a plain row's icon and its text's top left, from the row's top left.
    struct Places {
        QSize rowSize;
        QSize iconSize;
        QFont font;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        QRect icon;
        QPoint text;
        bool valid = false;
    };

    // A plain row as painted on its background: its icon and text.
    struct Picture {
        QPixmap pixmap;
        qreal textWidth = 0;
    };
    struct PictureKey {
        QString text;
        qint64 icon = 0;
        bool operator==(const PictureKey&) const = default;
    };
    struct PictureKeyHash {
        size_t operator()(const PictureKey& key) const;
    };
    // What every picture kept was painted with.
    struct PictureLook {
        QFont font;
        QRect icon;
        QPoint text;
        int height = 0;
        QColor pen;
        QColor background;
        qreal pixelRatio = 1;
        bool enabled = true;
        bool operator==(const PictureLook&) const = default;
    };
    static constexpr size_t kPicturesKept = 8;

    static bool IsPlain(const QStyleOptionViewItem& option);
    const Places& PlacesFor(const QStyleOptionViewItem& option) const;
    Picture Paint(const QStyleOptionViewItem& row, const PictureLook& look) const;

    mutable Places places_;
    mutable ShapedLineCache lines_;
    mutable PictureLook look_;
    mutable RecentlyUsedMap<PictureKey, Picture, PictureKeyHash> pictures_{kPicturesKept};
};
