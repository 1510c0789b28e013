#include "widgets/CColorStatic.h"

CColorStatic::CColorStatic(const QString& text, QWidget* parent) : QLabel(parent) {
    // Never read as markup.
    setTextFormat(Qt::PlainText);
    setText(text);
}
