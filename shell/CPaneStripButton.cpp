/*
 * Builds one square button of a pane's strip, placed by its row, and sets its image from an image
 * list.
 */
#include "shell/CPaneStripButton.h"

#include "widgets/CImageListEx.h"

CPaneStripButton::CPaneStripButton(int controlId, int row, QWidget* parent) : QToolButton(parent) {
    setObjectName(QStringLiteral("Button%1").arg(controlId));
    setAutoRaise(true);
    // Shows the pushed-in state; clicks change it only through SetPushed.
    setCheckable(true);
    // A click would toggle the checked state; this undoes it, so only SetPushed decides it.
    connect(this, &QToolButton::clicked, this, [this](bool checked) { setChecked(!checked); });
    setGeometry(0, row * kSize, kSize, kSize);
}

void CPaneStripButton::SetImage(const CImageListEx& images, int index) {
    setIcon(images.GetIcon(index));
    setIconSize(images.GetImageSize());
}
