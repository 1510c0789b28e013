#pragma once
// A 20 x 20 image button of a traffic pane's left strip (clear, script, pause), flat until it is
// shown pushed in.

#include <QToolButton>

class CImageListEx;

class CPaneStripButton : public QToolButton {
    Q_OBJECT

  public:
    static constexpr int kSize = 20;

    // row: 0 for the top place of the strip, 1 below it, and so on.
    CPaneStripButton(int controlId, int row, QWidget* parent);

    void SetImage(const CImageListEx& images, int index);
    // Drawn pushed in or released.
    void SetPushed(bool pushed) { setChecked(pushed); }
};
