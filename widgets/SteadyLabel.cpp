#include "widgets/SteadyLabel.h"

#include <QEvent>

SteadyLabel::SteadyLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setTextFormat(Qt::PlainText);
    Fit();
}

void SteadyLabel::SetText(const QString& text) {
    // A widget of fixed size tells its layout nothing when its contents change.
    setText(text);
    Fit();
}

void SteadyLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) Fit();
}

void SteadyLabel::Fit() {
    const QSize wanted = sizeHint();
    if (minimumSize() != wanted || maximumSize() != wanted) setFixedSize(wanted);
}
