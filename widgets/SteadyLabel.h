#pragma once
// A one-line label held at the size its text asks for: a new text of the same size (a clock that
// ticks each second) repaints the label alone and lays nothing out again, where a plain label has
// its whole window laid out afresh. A text of another size, or a new font or style, resizes it.

#include <QLabel>

class SteadyLabel : public QLabel {
  public:
    explicit SteadyLabel(const QString& text, QWidget* parent = nullptr);

    // Use this rather than setText, which leaves the size as it was.
    void SetText(const QString& text);

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void Fit();
};
