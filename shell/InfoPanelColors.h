#pragma once
// The information panel's text and section colours. A label is drawn on a section's body, whose
// gradient ends in its darkest grey at the bottom.

#include <QColor>

struct InfoPanelColors {
    static inline const QColor kLabel{0x50, 0x50, 0x50};
    static inline const QColor kValue{0x33, 0x33, 0x33};
    static inline const QColor kBodyTop{0xF2, 0xF2, 0xF2};
    static inline const QColor kBodyBottom{0xD3, 0xD3, 0xD3};
};
