#pragma once
// A one-line text that gives way when short of room: it asks for its whole text but a long one
// may be squeezed down to some thirty characters, and then shows it cut (in the middle by default,
// so the start and the end, a file's name, stay readable). text() stays whole; a window may give
// it as the tooltip. Never wraps, so it never asks its layout for more height than one line.

#include <QLabel>

class ElidedLabel : public QLabel {
  public:
    explicit ElidedLabel(const QString& text, QWidget* parent = nullptr,
                         Qt::TextElideMode mode = Qt::ElideMiddle);

    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Qt::TextElideMode mode_;
};
