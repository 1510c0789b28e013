#pragma once
// The shell's images, drawn at run time: toolbar and task-panel icons, status-pane icons,
// docking caption buttons, the caption picture, the program icon and the splash picture.

#include <QColor>
#include <QIcon>
#include <QPixmap>

class CShellArtwork {
  public:
    // What a 24 x 24 image shows on its coloured tile.
    enum class Glyph {
        Book,
        Terminal,
        Profile,
        Record,
        Plug,
        Gear,
        Position,
        Satellite,
        Bars,
        Wave,
        Sliders,
        Sky,
        Lines,
        Bytes,
        Page,
        Play,
        Calendar,
        Globe,
        Rocket,
        Compass,
        Radio,
        Battery,
        Caster
    };

    // 24 x 24 images of the toolbar (7624-7629) and the tools' task-panel items (7601, 7620-7635,
    // 4004, 4009); a view's item carries its own image in the catalog.
    static QPixmap LargeImage(int id);
    // A 24 x 24 image: the glyph in a darker ink on a tile of the colour.
    static QPixmap LargeImage(Glyph glyph, const QColor& colour);
    // 16 x 16 images of the status panes (173, 176, 178, 180, 182, 184, 186, 187).
    static QPixmap PaneImage(int id);
    // 20 x 60: normal, hot and pressed states of a caption button stacked from the top
    // (4001 refresh, 9457 close, 9460 pane menu); a null pixmap for other ids.
    static QPixmap CaptionButtonStrip(int buttonId);
    // The 24 x 9 picture centred on wide pane captions.
    static QPixmap CaptionPicture();
    // Icon 334: the program icon.
    static QIcon ProgramIcon();
    // The 569 x 263 splash picture of the About box.
    static QPixmap SplashPicture();
};
