#pragma once
// Paints a traffic pane's rows (CPaneTrafficList). A plain row (not selected, without the keyboard
// focus or the pointer, its text printable ASCII) is drawn as the style draws it, icon and text at
// the places the style gives a row of that size, which are asked once per size, its text laid out
// once and kept while it is painted again. Any other row the style paints itself. Laying a row out
// through the style shapes its text three or four times at every paint, which a fast stream cannot
// afford.

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStyledItemDelegate>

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

    static bool IsPlain(const QStyleOptionViewItem& option);
    const Places& PlacesFor(const QStyleOptionViewItem& option) const;

    mutable Places places_;
    mutable ShapedLineCache lines_;
};
