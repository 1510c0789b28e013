#pragma once
// The face and height the log boxes take, over a font's other attributes.

#include <QFont>
#include <QString>

// font with faceName and the height: above 0 the character cell's height in pixels, below 0 the
// character height, 0 keeps the size.
QFont LogBoxFont(QFont font, const QString& faceName, int height);
