#include "shell/ShapedLineCache.h"

#include <QTextLine>
#include <QTextOption>
#include <limits>
#include <utility>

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
        recent_.clear();
        older_.clear();
        font_ = font;
    }
    const auto found = recent_.find(text);
    if (found != recent_.end()) return found->second;
    if (recent_.size() >= kKept) {
        older_ = std::move(recent_);
        recent_.clear();
    }
    const auto old = older_.find(text);
    if (old != older_.end()) {
        Line kept = std::move(old->second);
        older_.erase(old);
        return recent_.emplace(text, std::move(kept)).first->second;
    }
    return recent_.emplace(text, LayOut(text, font)).first->second;
}
