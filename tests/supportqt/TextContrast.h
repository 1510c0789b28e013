#pragma once
// How readable the text of a drawn widget is: the contrast ratio (1 to 21, as the WCAG guidelines
// count it) between the picture's most used colour, its background, and the colour that stands
// out most from it, its text. Body text wants 4.5 or more.

class QColor;
class QImage;

double TextContrast(const QImage& picture);
// The contrast ratio between two colours.
double ContrastRatio(const QColor& a, const QColor& b);
