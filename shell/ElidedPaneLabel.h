#pragma once
// A status-bar pane's text that gives way when the bar is short of room: it asks for its whole
// text but a long one may be squeezed down to some thirty characters, and then shows it cut in
// the middle, so the start and the end (a file's name) stay readable.

#include <QLabel>

class ElidedPaneLabel : public QLabel {
  public:
    explicit ElidedPaneLabel(const QString& text, QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
};
