#include "widgets/ElidedLabel.h"

#include <QPainter>
#include <QStyle>
#include <algorithm>

namespace {

// At the narrowest a short text stays whole, and a long one keeps enough on either side of the
// ellipsis to be recognised.
constexpr int kNarrowestCharacters = 30;

}  // namespace

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent, Qt::TextElideMode mode)
    : QLabel(text, parent), mode_(mode) {
    setTextFormat(Qt::PlainText);
}

QSize ElidedLabel::minimumSizeHint() const {
    const QMargins margins = contentsMargins();
    const int narrowest =
        fontMetrics().averageCharWidth() * kNarrowestCharacters + margins.left() + margins.right();
    return QSize(std::min(QLabel::sizeHint().width(), narrowest), QLabel::minimumSizeHint().height());
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect area = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), mode_, area.width());
    style()->drawItemText(&painter, area, int(alignment()), palette(), isEnabled(), shown, foregroundRole());
}
