#include "shell/ShapedLineCache.h"

#include <QTextLine>
#include <QTextOption>
#include <limits>

ShapedLineCache::Line ShapedLineCache::LayOut(const QString& text, const QFont& font) {
    Line shaped;
    shaped.layout = std::make_unique<QTextLayout>(text, font);
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::ManualWrap);
    shaped.layout->setTextOption(textOption);
    // Kept through endLayout, so drawing does not shape the text again.
    shaped.layout->setCacheEnabled(true);
    shaped.layout->beginLayout();
    QTextLine line = shaped.layout->createLine();
    line.setLineWidth(std::numeric_limits<int>::max() / 256);
    shaped.layout->endLayout();
    shaped.naturalWidth = line.naturalTextWidth();
    return shaped;
}

const ShapedLineCache::Line& ShapedLineCache::Get(const QString& text, const QFont& font) {
    if (font != font_) {
        lines_.Clear();
        font_ = font;
    }
    return lines_.Get(text, [&] { return LayOut(text, font); });
}
