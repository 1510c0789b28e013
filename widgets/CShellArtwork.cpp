/*
 * Paints each picture in code with QPainter: 24-pixel images with a glyph on a tinted tile,
 * 16-pixel pane images, caption button strips, a small caption mark, the program icon and a splash
 * picture. An id reaches a picture through LookOf, which maps each listed id to a glyph and colour
 * and any other to a grey page; DrawGlyph then draws the glyph inside a given rectangle. Each
 * method builds a new pixmap on each call and keeps no state.
 */
#include "widgets/CShellArtwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

using Glyph = CShellArtwork::Glyph;

// A picture's glyph and the colour from which its tile and ink are both derived.
struct Look {
    Glyph glyph;
    QColor colour;
};

// Two ids share the Caster glyph in different colours. Position, Satellite, Bars, Wave, Sliders,
// Lines, Bytes and Sky are never returned here; they can be drawn only through LargeImage(Glyph,
// colour).
Look LookOf(int id) {
    switch (id) {
        case 7629:
            return {Glyph::Book, QColor(52, 101, 164)};
        case 7624:
            return {Glyph::Terminal, QColor(46, 52, 54)};
        case 7625:
            return {Glyph::Profile, QColor(117, 80, 123)};
        case 7626:
            return {Glyph::Record, QColor(204, 0, 0)};
        case 7627:
            return {Glyph::Plug, QColor(78, 154, 6)};
        case 7628:
            return {Glyph::Gear, QColor(85, 87, 83)};
        case 7620:
            return {Glyph::Page, QColor(117, 80, 123)};
        case 7621:
            return {Glyph::Play, QColor(78, 154, 6)};
        case 7601:
            return {Glyph::Calendar, QColor(196, 160, 0)};
        case 7622:
            return {Glyph::Globe, QColor(32, 74, 135)};
        case 7623:
            return {Glyph::Rocket, QColor(206, 92, 0)};
        case 7631:
            return {Glyph::Compass, QColor(164, 0, 0)};
        case 7632:
            return {Glyph::Radio, QColor(85, 87, 83)};
        case 7633:
            return {Glyph::Battery, QColor(78, 154, 6)};
        case 7634:
            return {Glyph::Caster, QColor(32, 74, 135)};
        case 7635:
            return {Glyph::Caster, QColor(206, 92, 0)};
        default:
            return {Glyph::Page, QColor(136, 138, 133)};
    }
}

// Every size and offset is a fraction of the rectangle's width, so a square rectangle keeps the
// shapes in proportion. Case labels grouped together share one drawing.
void DrawGlyph(QPainter& p, Glyph glyph, const QRectF& r, const QColor& ink) {
    p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const QPointF c = r.center();
    const qreal w = r.width();
    switch (glyph) {
        case Glyph::Book:
            p.drawRect(r.adjusted(w * 0.15, w * 0.1, -w * 0.15, -w * 0.1));
            p.drawLine(QPointF(c.x(), r.top() + w * 0.1), QPointF(c.x(), r.bottom() - w * 0.1));
            break;
        case Glyph::Terminal:
            p.drawLine(QPointF(r.left() + w * 0.2, r.top() + w * 0.3), QPointF(c.x(), c.y()));
            p.drawLine(QPointF(c.x(), c.y()), QPointF(r.left() + w * 0.2, r.bottom() - w * 0.3));
            p.drawLine(QPointF(c.x() + w * 0.05, r.bottom() - w * 0.25),
                       QPointF(r.right() - w * 0.15, r.bottom() - w * 0.25));
            break;
        case Glyph::Profile:
        case Glyph::Page:
            p.drawRect(r.adjusted(w * 0.2, w * 0.1, -w * 0.2, -w * 0.1));
            for (int i = 0; i < 3; ++i)
                p.drawLine(QPointF(r.left() + w * 0.32, r.top() + w * (0.35 + 0.15 * i)),
                           QPointF(r.right() - w * 0.32, r.top() + w * (0.35 + 0.15 * i)));
            break;
        case Glyph::Record:
            // The brush is reset to none at the start of each call, so this fill does not carry
            // into a later glyph.
            p.setBrush(ink);
            p.drawEllipse(c, w * 0.25, w * 0.25);
            break;
        case Glyph::Plug:
            p.drawRect(QRectF(c.x() - w * 0.2, c.y() - w * 0.1, w * 0.4, w * 0.3));
            p.drawLine(QPointF(c.x() - w * 0.1, c.y() - w * 0.1),
                       QPointF(c.x() - w * 0.1, r.top() + w * 0.15));
            p.drawLine(QPointF(c.x() + w * 0.1, c.y() - w * 0.1),
                       QPointF(c.x() + w * 0.1, r.top() + w * 0.15));
            p.drawLine(QPointF(c.x(), c.y() + w * 0.2), QPointF(c.x(), r.bottom() - w * 0.1));
            break;
        case Glyph::Gear:
            p.drawEllipse(c, w * 0.22, w * 0.22);
            // Eight ticks 45 degrees apart; save and restore undo each translate and rotate so the
            // turns do not add up. With w = 18 the ring's radius is 3.96 and each tick runs from
            // 4.32 to 6.48 out from the centre.
            for (int i = 0; i < 8; ++i) {
                p.save();
                p.translate(c);
                p.rotate(45.0 * i);
                p.drawLine(QPointF(0, w * 0.24), QPointF(0, w * 0.36));
                p.restore();
            }
            break;
        case Glyph::Position:
        case Glyph::Compass:
            p.drawEllipse(c, w * 0.3, w * 0.3);
            p.drawLine(QPointF(c.x(), r.top() + w * 0.1), QPointF(c.x(), r.bottom() - w * 0.1));
            p.drawLine(QPointF(r.left() + w * 0.1, c.y()), QPointF(r.right() - w * 0.1, c.y()));
            break;
        case Glyph::Satellite:
            p.drawRect(QRectF(c.x() - w * 0.1, c.y() - w * 0.1, w * 0.2, w * 0.2));
            p.drawRect(QRectF(r.left() + w * 0.1, c.y() - w * 0.08, w * 0.22, w * 0.16));
            p.drawRect(QRectF(r.right() - w * 0.32, c.y() - w * 0.08, w * 0.22, w * 0.16));
            break;
        case Glyph::Bars:
        case Glyph::Battery:
            for (int i = 0; i < 4; ++i) {
                // Bar i is (0.2 + 0.15i) of w high on a base 15% above the bottom: with w = 18 the
                // heights are 3.6, 6.3, 9 and 11.7.
                const qreal h = w * (0.2 + 0.15 * i);
                p.drawRect(QRectF(r.left() + w * (0.15 + 0.18 * i), r.bottom() - w * 0.15 - h, w * 0.12, h));
            }
            break;
        case Glyph::Wave: {
            // Two cubic segments, each with its control points on the top and bottom edges, run
            // from the left to the centre and on to the right, making one S-shaped wave.
            QPainterPath path(QPointF(r.left() + w * 0.1, c.y()));
            path.cubicTo(QPointF(c.x() - w * 0.2, r.top()), QPointF(c.x() - w * 0.1, r.bottom()), c);
            path.cubicTo(QPointF(c.x() + w * 0.1, r.top()), QPointF(c.x() + w * 0.2, r.bottom()),
                         QPointF(r.right() - w * 0.1, c.y()));
            p.drawPath(path);
            break;
        }
        case Glyph::Sliders:
        case Glyph::Lines:
        case Glyph::Bytes:
            for (int i = 0; i < 3; ++i)
                p.drawLine(QPointF(r.left() + w * 0.15, r.top() + w * (0.3 + 0.2 * i)),
                           QPointF(r.right() - w * 0.15, r.top() + w * (0.3 + 0.2 * i)));
            break;
        case Glyph::Sky:
        case Glyph::Globe:
            p.drawEllipse(c, w * 0.32, w * 0.32);
            // The narrow ellipse, 0.14 wide and 0.32 high, draws a meridian inside the circle.
            p.drawEllipse(c, w * 0.14, w * 0.32);
            break;
        case Glyph::Play: {
            p.setBrush(ink);
            const QPointF tri[3] = {QPointF(c.x() - w * 0.15, c.y() - w * 0.22),
                                    QPointF(c.x() + w * 0.22, c.y()),
                                    QPointF(c.x() - w * 0.15, c.y() + w * 0.22)};
            p.drawPolygon(tri, 3);
            break;
        }
        case Glyph::Calendar:
            p.drawRect(r.adjusted(w * 0.15, w * 0.2, -w * 0.15, -w * 0.12));
            p.drawLine(QPointF(r.left() + w * 0.15, r.top() + w * 0.38),
                       QPointF(r.right() - w * 0.15, r.top() + w * 0.38));
            break;
        case Glyph::Rocket:
        case Glyph::Radio:
            p.drawLine(QPointF(c.x(), r.top() + w * 0.12), QPointF(c.x(), r.bottom() - w * 0.12));
            // Angles are in sixteenths of a degree: the arc starts at 30 degrees and spans 120
            // counterclockwise, over the top of its rectangle.
            p.drawArc(QRectF(c.x() - w * 0.3, r.top() + w * 0.1, w * 0.6, w * 0.4), 30 * 16, 120 * 16);
            break;
        case Glyph::Caster: {
            // A mast with waves going out on both sides.
            const QPointF top(c.x(), r.top() + w * 0.35);
            p.drawLine(top, QPointF(c.x(), r.bottom() - w * 0.1));
            p.drawLine(QPointF(c.x() - w * 0.15, r.bottom() - w * 0.1), QPointF(c.x() + w * 0.15, r.bottom() - w * 0.1));
            // Each radius draws a 90-degree arc on each side of the mast top, from -45 to 45 and
            // from 135 to 225 degrees; with w = 18 the radii are 2.88 and 5.4.
            for (qreal radius : {w * 0.16, w * 0.3}) {
                const QRectF arc(top.x() - radius, top.y() - radius, 2 * radius, 2 * radius);
                p.drawArc(arc, -45 * 16, 90 * 16);
                p.drawArc(arc, 135 * 16, 90 * 16);
            }
            break;
        }
    }
}

}  // namespace

QPixmap CShellArtwork::LargeImage(int id) {
    const Look look = LookOf(id);
    return LargeImage(look.glyph, look.colour);
}

QPixmap CShellArtwork::LargeImage(Glyph glyph, const QColor& colour) {
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The tile fades from a light tint at the top to a darker one at the bottom, and the glyph
    // uses a shade darker than the colour itself, so one colour gives all three.
    QLinearGradient fill(0, 0, 0, 24);
    fill.setColorAt(0, colour.lighter(160));
    fill.setColorAt(1, colour.lighter(115));
    p.setPen(QPen(colour, 1));
    p.setBrush(fill);
    // A 1-pixel pen on half-pixel coordinates covers whole pixels, so the tile's edge, from 1.5 to
    // 22.5, stays sharp.
    p.drawRoundedRect(QRectF(1.5, 1.5, 21, 21), 4, 4);
    DrawGlyph(p, glyph, QRectF(3, 3, 18, 18), colour.darker(170));
    return pixmap;
}

QPixmap CShellArtwork::PaneImage(int id) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The port icon is a small plug; the others are coloured dots.
    if (id == 173) {
        DrawGlyph(p, Glyph::Plug, QRectF(1, 1, 14, 14), QColor(46, 52, 54));
    } else {
        p.setPen(Qt::NoPen);
        // The hue moves 37 degrees per id: id 10 gives 10 and id 11 gives 47. Because 37 and 360
        // share no factor, ids less than 360 apart never share a hue.
        p.setBrush(QColor::fromHsv((id * 37) % 360, 160, 200));
        p.drawEllipse(QRectF(3, 3, 10, 10));
    }
    return pixmap;
}

QPixmap CShellArtwork::CaptionButtonStrip(int buttonId) {
    // Only three ids have a strip; any other gets a null pixmap.
    if (buttonId != 4001 && buttonId != 9457 && buttonId != 9460) return QPixmap();
    // Three 20-pixel cells stacked vertically, state 0 at y 0, state 1 at 20 and state 2 at 40.
    QPixmap strip(20, 60);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing);
    for (int state = 0; state < 3; ++state) {
        const QRectF cell(0, state * 20, 20, 20);
        // State 0 has no frame and white ink; states 1 and 2 are framed on a pale and a stronger
        // yellow and use black ink.
        if (state > 0) {
            p.setPen(QColor(205, 205, 204));
            p.setBrush(state == 1 ? QColor(253, 247, 214) : QColor(247, 208, 77));
            p.drawRect(cell.adjusted(1.5, 1.5, -1.5, -1.5));
        }
        const QColor ink = state == 0 ? Qt::white : Qt::black;
        p.setPen(QPen(ink, 1.5, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        const QPointF c = cell.center();
        // 9457 draws a cross, 9460 a filled downward triangle, and 4001 a 300-degree arc with a
        // filled arrowhead near where the arc starts.
        if (buttonId == 9457) {
            p.drawLine(c + QPointF(-4, -4), c + QPointF(4, 4));
            p.drawLine(c + QPointF(-4, 4), c + QPointF(4, -4));
        } else if (buttonId == 9460) {
            p.setBrush(ink);
            const QPointF tri[3] = {c + QPointF(-4, -2), c + QPointF(4, -2), c + QPointF(0, 3)};
            p.drawPolygon(tri, 3);
        } else {
            p.drawArc(QRectF(c.x() - 5, c.y() - 5, 10, 10), 60 * 16, 300 * 16);
            p.setBrush(ink);
            const QPointF head[3] = {c + QPointF(2, -7), c + QPointF(6, -4), c + QPointF(1, -2)};
            p.drawPolygon(head, 3);
        }
    }
    return strip;
}

QPixmap CShellArtwork::CaptionPicture() {
    QPixmap pixmap(24, 9);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 200));
    // Four 2 by 3 marks at x 2, 8, 14 and 20, white at alpha 200 so the caption shows slightly
    // through them.
    for (int i = 0; i < 4; ++i) p.drawRect(2 + i * 6, 3, 2, 3);
    return pixmap;
}

QIcon CShellArtwork::ProgramIcon() {
    QIcon icon;
    // Three sizes in one icon let QIcon pick the closest size for each use; the pen width size/12
    // comes to about 1.3, 2.7 and 4 pixels.
    for (int size : {16, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient fill(0, 0, 0, size);
        fill.setColorAt(0, QColor(145, 184, 213));
        fill.setColorAt(1, QColor(56, 106, 141));
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawEllipse(QRectF(1, 1, size - 2, size - 2));
        p.setPen(QPen(Qt::white, size / 12.0));
        p.setBrush(Qt::NoBrush);
        // A centred ring 0.4 of the size across, with a stroke from 12% of the height down to the
        // ring's top at 30%.
        p.drawEllipse(QRectF(size * 0.3, size * 0.3, size * 0.4, size * 0.4));
        p.drawLine(QPointF(size * 0.5, size * 0.12), QPointF(size * 0.5, size * 0.3));
        icon.addPixmap(pixmap);
    }
    return icon;
}

QPixmap CShellArtwork::SplashPicture() {
    // No transparent fill first: the gradient covers every pixel.
    QPixmap pixmap(569, 263);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 263);
    sky.setColorAt(0, QColor(56, 106, 141));
    sky.setColorAt(1, QColor(145, 184, 213));
    p.fillRect(pixmap.rect(), sky);
    // Orbits and a few satellites over a horizon.
    p.setPen(QPen(QColor(255, 255, 255, 90), 1.5));
    // The ellipses are centred near the bottom edge at (430, 250), so only their upper arcs show,
    // and the band drawn after them hides what falls below 236.
    for (int i = 0; i < 3; ++i) p.drawEllipse(QPointF(430, 250), 90 + 45 * i, 60 + 35 * i);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(247, 208, 77));
    for (const QPointF& s : {QPointF(350, 200), QPointF(470, 160), QPointF(540, 215), QPointF(400, 115)})
        p.drawEllipse(s, 5, 5);
    p.setBrush(QColor(40, 60, 80));
    // A band 27 high, from 236 down to the bottom edge.
    p.drawRect(0, 236, 569, 27);
    p.setPen(Qt::white);
    QFont title("Sans Serif", 34, QFont::Bold);
    p.setFont(title);
    p.drawText(QRectF(24, 40, 520, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Tessaview"));
    QFont sub("Sans Serif", 12);
    p.setFont(sub);
    p.drawText(QRectF(26, 100, 520, 30), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("GNSS receiver utility - Korvex Technology"));
    return pixmap;
}
