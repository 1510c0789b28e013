#include "widgets/LogBoxFont.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>

QFont LogBoxFont(QFont font, const QString& faceName, int height) {
    font.setFamilies({faceName});
    if (height < 0) {
        font.setPixelSize(-height);
    } else if (height > 0) {
        // A positive height is the cell (ascent plus descent); the pixel size is the character
        // height, so shrink it by the face's own proportion.
        font.setPixelSize(height);
        const int cell = QFontMetrics(font).height();
        if (cell > height)
            font.setPixelSize(std::max(1, static_cast<int>(std::lround(double(height) * height / cell))));
    }
    return font;
}
