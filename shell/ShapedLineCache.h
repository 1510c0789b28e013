#pragma once
// One-line texts laid out once and kept while they are painted again: a traffic pane repaints the
// same few texts (a message's name, its size and the second it came) several times a second, and
// laying a line out costs far more than drawing it. The lines painted lately are kept, at most
// twice kKept of them; a new font forgets them all.

#include <QFont>
#include <QString>
#include <QTextLayout>
#include <cstddef>
#include <memory>

#include "shell/RecentlyUsedMap.h"

class ShapedLineCache {
  public:
    static constexpr size_t kKept = 8;

    struct Line {
        // Laid out as one line without wrapping, its glyphs kept for drawing.
        std::unique_ptr<QTextLayout> layout;
        qreal naturalWidth = 0;
    };

    // The text laid out in the font; valid until the next call.
    const Line& Get(const QString& text, const QFont& font);

  private:
    static Line LayOut(const QString& text, const QFont& font);

    QFont font_;
    RecentlyUsedMap<QString, Line> lines_{kKept};
};
