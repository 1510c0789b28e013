// One-line texts laid out once and kept for painting again.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <QTextLayout>

#include "shell/ShapedLineCache.h"

namespace {

// Each text's line is that text in that font, whichever texts and fonts were asked before it,
// however many of them the cache has let go.
TEST(ShapedLineCache, GivesEachTextItsOwnLineInTheFontAsked) {
    ShapedLineCache cache;
    QFont small;
    small.setPointSize(9);
    QFont large = small;
    large.setPointSize(15);
    const int texts = int(3 * ShapedLineCache::kKept);
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < texts; ++i) {
            // Texts come back after others; each font in turn.
            const QString text = QStringLiteral("$GPGGA, %1 bytes - 10:33:0%2").arg(i % 17 + 10).arg(i % 7);
            const QFont& font = (i / 5 + round) % 2 == 0 ? small : large;
            const ShapedLineCache::Line& line = cache.Get(text, font);
            ASSERT_EQ(line.layout->text(), text) << i;
            ASSERT_EQ(line.layout->font(), font) << i;
            ASSERT_EQ(line.layout->lineCount(), 1) << i;
            EXPECT_DOUBLE_EQ(line.naturalWidth, line.layout->lineAt(0).naturalTextWidth()) << i;
            EXPECT_NEAR(line.naturalWidth, QFontMetricsF(font).horizontalAdvance(text), 1.0) << i;
        }
    }
}

}  // namespace
