#include "widgets/CharacterAdvances.h"

#include <QChar>
#include <QFontMetricsF>

CharacterAdvances::CharacterAdvances(const QFont& font) : font_(font) {
    const QFontMetricsF metrics(font_);
    for (int c = 0; c < 0x100; ++c) advances_[size_t(c)] = metrics.horizontalAdvance(QChar(c));
}

double CharacterAdvances::Width(const QString& text) const {
    double width = 0;
    for (const QChar c : text) {
        // Control characters are laid out (a tab moves on), as is everything beyond Latin-1.
        if (c.unicode() >= 0x100 || c.unicode() < 0x20) return QFontMetricsF(font_).horizontalAdvance(text);
        width += advances_[c.unicode()];
    }
    return width;
}
