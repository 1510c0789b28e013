/*
 * Shows the lines held in lines_ in a scrolling viewport, with mouse and keyboard selection and
 * copying. Text goes in through AddText at once or waits in batch_ until FlushQueuedText; both end
 * in Changed, which updates the scroll bars and repaints either everything or just the rows that
 * moved or grew. Lines whose characters all have glyph-table entries are measured and drawn from
 * that table; other lines are shaped into a QStaticText kept in cache_ under their serial. When
 * painting into a suitable 32-bit image, unselected lines are copied from pictures made by
 * MakePicture.
 */
#include "widgets/LiveLogView.h"

#include <QAction>
#include <QBrush>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QList>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QPointF>
#include <QRect>
#include <QScrollBar>
#include <QTextOption>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "widgets/LogBoxFont.h"

namespace {

// The view borrows text's UTF-16 buffer, so it stays valid only while text lives unchanged; each
// use below hands it on within the same call.
std::u16string_view View(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size())};
}

QString ToQString(const std::u16string& text) { return QString::fromStdU16String(text); }

// Only space and tab separate words, so punctuation belongs to the word under a double click.
bool IsWordCharacter(char16_t c) { return c != u' ' && c != u'\t'; }

}  // namespace

LiveLogView::LiveLogView(QWidget* parent) : QAbstractScrollArea(parent) {
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    // An opaque viewport is not cleared before painting, which is why paintEvent fills every pixel
    // itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    MakeGlyphTable();
}

void LiveLogView::AddText(const QString& text, bool append) {
    if (append) {
        // Queued text goes in first, so appended text never lands ahead of text queued earlier.
        FlushQueuedText();
        lines_.Append(View(text), maxLines_);
    } else {
        // Replacing the whole text drops whatever is queued and tells the timer nothing is
        // pending.
        batch_.Clear();
        flushTimer_.Flushed();
        lines_.Replace(View(text));
    }
    Changed(append);
}

void LiveLogView::QueueText(const QString& text) {
    // The batch gets the line limit and the current count, so its plan can say how many old lines
    // to drop; the timer is told whether the box is visible.
    batch_.Append(View(text), maxLines_, lines_.LineCount());
    flushTimer_.Arrived(isVisible());
}

void LiveLogView::FlushQueuedText() {
    flushTimer_.Flushed();
    if (batch_.IsEmpty()) return;
    const ScrollEditBatch::Plan plan = batch_.Take();
    lines_.DropThenAdd(plan.linesToDrop, plan.text);
    Changed(true);
}

void LiveLogView::Changed(bool appended) {
    // Taken before the bars change, so a sideways shift caused by the new range forces a full
    // repaint below.
    const int horizontal = horizontalScrollBar()->value();
    // Scroll-bar moves made here are not user scrolling; the flag keeps scrollContentsBy from
    // repainting everything and leaves the choice to this method.
    scrollingWithText_ = true;
    SyncScrollBars(true);
    scrollingWithText_ = false;
    const uint64_t first = lines_.FirstSerial() + uint64_t(verticalScrollBar()->value());
    // The lines above the screen are painted again only when scrolled back to.
    std::erase_if(cache_, [first](const auto& entry) { return entry.first < first; });
    // Rows partly in the box count.
    const uint64_t rows = uint64_t(VisibleLines()) + 1;
    // Old pixels can be reused only for an append that kept the horizontal position, moved the top
    // forward by less than a screen, and left the last line shown before still on screen.
    if (!appended || horizontalScrollBar()->value() != horizontal || first < shownFirst_ ||
        first - shownFirst_ >= rows || shownEnd_ <= first) {
        RepaintAll();
        return;
    }
    const int lineHeight = LineHeight();
    const QRect text(0, kMargin, viewport()->width(), viewport()->height() - kMargin);
    // The lines still on screen move up; the last line shown before may have grown and the rows
    // below it are new.
    if (first > shownFirst_) viewport()->scroll(0, -int(first - shownFirst_) * lineHeight, text);
    // With shownFirst_ 100, shownEnd_ 130 and first now 103, the rows move up 3 lines and
    // changedRow is 130 - 1 - 103 = 26, so only rows 26 down are repainted.
    const int changedRow = int(shownEnd_ - 1 - first);
    viewport()->update(text.adjusted(0, changedRow * lineHeight, 0, 0));
    shownFirst_ = first;
    shownEnd_ = lines_.LastSerial() + 1;
}

void LiveLogView::RepaintAll() {
    // The range recorded here is what the next Changed compares against.
    shownFirst_ = lines_.FirstSerial() + uint64_t(verticalScrollBar()->value());
    shownEnd_ = lines_.LastSerial() + 1;
    viewport()->update();
}

void LiveLogView::scrollContentsBy(int, int) {
    // User scrolling repaints everything; dx and dy go unused because rows are drawn from the
    // scroll bar values.
    if (!scrollingWithText_) RepaintAll();
}

// setFont brings a FontChange event, and changeEvent rebuilds the glyph table and caches from the
// new font.
void LiveLogView::SetFont(const QString& faceName, int height) { setFont(LogBoxFont(font(), faceName, height)); }

QString LiveLogView::toPlainText() const { return ToQString(lines_.Text()); }

QString LiveLogView::SelectedText() const {
    return HasSelection() ? ToQString(lines_.TextBetween(anchor_, cursor_)) : QString();
}

void LiveLogView::SelectAll() {
    anchor_ = {lines_.FirstSerial(), 0};
    cursor_ = {lines_.LastSerial(), lines_.Line(lines_.LineCount() - 1).size()};
    RepaintAll();
}

void LiveLogView::Copy() const {
    if (HasSelection()) QGuiApplication::clipboard()->setText(SelectedText());
}

void LiveLogView::MakeGlyphTable() {
    rawFont_ = QRawFont::fromFont(font());
    const QFontMetricsF metrics(font());
    // A glyph of 0 marks a character without a table entry, which sends any line holding it to
    // QStaticText.
    glyphs_.fill(0);
    advances_.fill(0);
    // With no usable raw font every entry stays 0, so every non-empty line is shaped.
    if (!rawFont_.isValid()) return;
    // Control characters are laid out (a tab moves to its stop); the rest map one to one.
    for (int c = 0x20; c < 0x100; ++c) {
        // 0x7F and 0x80 to 0x9F count as control characters too and keep glyph 0.
        if (c == 0x7F || (c >= 0x80 && c < 0xA0)) continue;
        const QChar character(c);
        quint32 glyph = 0;
        int count = 1;
        // A character the font maps to anything but exactly one glyph keeps 0 and its lines are
        // shaped.
        if (!rawFont_.glyphIndexesForChars(&character, 1, &glyph, &count) || count != 1) continue;
        glyphs_[size_t(c)] = glyph;
        advances_[size_t(c)] = metrics.horizontalAdvance(character);
    }
}

LiveLogView::LineCache& LiveLogView::Cached(uint64_t serial, const std::u16string& line) {
    // Keyed by serial, so a line keeps its entry while lines above it are dropped; operator[]
    // makes an empty entry on first use.
    LineCache& cache = cache_[serial];
    // A line of the same length as when cached is taken as unchanged; a last line that grew by
    // appended text is measured afresh.
    if (cache.made && cache.length == line.size()) return cache;
    cache = LineCache{};
    cache.made = true;
    cache.length = line.size();
    // An empty line counts as Latin, with width 0.
    cache.latin = std::all_of(line.begin(), line.end(), [this](char16_t c) { return c < 0x100 && glyphs_[c] != 0; });
    if (cache.latin) {
        for (char16_t c : line) cache.width += advances_[c];
    } else {
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        option.setTabStopDistance(kTabStopPixels);
        QStaticText& shaped = cache.shaped.emplace();
        shaped.setTextFormat(Qt::PlainText);
        shaped.setTextOption(option);
        shaped.setText(ToQString(line));
        shaped.prepare(QTransform(), font());
        cache.width = shaped.size().width();
    }
    return cache;
}

QGlyphRun LiveLogView::GlyphsBetween(const std::u16string& line, qreal from, qreal to) const {
    QList<quint32> glyphs;
    QList<QPointF> positions;
    glyphs.reserve(qsizetype(line.size()));
    positions.reserve(qsizetype(line.size()));
    qreal x = 0;
    for (char16_t c : line) {
        const qreal advance = advances_[c];
        // A glyph is kept when any part of it touches from to to; e.g. with 8-pixel advances, from
        // 20 and to 50, glyphs at 16 through 48 are kept and the loop stops once x reaches 56.
        if (x + advance >= from && x <= to) {
            glyphs.push_back(glyphs_[c]);
            // Positions are relative to the line's start and baseline; the point given to
            // drawGlyphRun supplies both offsets.
            positions.push_back(QPointF(x, 0));
        }
        x += advance;
        if (x > to) break;
    }
    QGlyphRun run;
    run.setRawFont(rawFont_);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    return run;
}

qreal LiveLogView::LineWidth(uint64_t serial, const std::u16string& line) {
    // A line of Latin characters is measured without keeping anything for it.
    qreal width = 0;
    for (char16_t c : line) {
        // The first character without a table entry hands the line to Cached, which shapes and
        // keeps it.
        if (c >= 0x100 || glyphs_[c] == 0) return Cached(serial, line).width;
        width += advances_[c];
    }
    return width;
}

void LiveLogView::DrawLine(QPainter& painter, LineCache& cache, const std::u16string& line, qreal left,
                           qreal baseline, qreal top) {
    if (!cache.latin) {
        painter.drawStaticText(QPointF(left, top), *cache.shaped);
        return;
    }
    // Only the characters that fall in the box have glyphs made.
    const qreal from = -left;
    // from and to are the line's own x range inside the viewport; e.g. with left -196 the box
    // starts at x 196 of the line.
    const qreal to = from + viewport()->width();
    // A run is reused while its range covers the visible one, so it is rebuilt only after
    // scrolling outside it or after resizeEvent drops it.
    if (!cache.run || cache.runFrom > from || cache.runTo < to) {
        cache.run = GlyphsBetween(line, from, to);
        cache.runFrom = from;
        cache.runTo = to;
    }
    if (!cache.run->glyphIndexes().isEmpty()) painter.drawGlyphRun(QPointF(left, baseline), *cache.run);
}

int LiveLogView::PicturePad() const { return LineHeight(); }

QImage::Format LiveLogView::PictureFormat(QPainter& painter) const {
    const QBrush& base = palette().brush(QPalette::Base);
    // Pictures contain filled background pixels, so they are used only over a solid, opaque base;
    // Format_Invalid turns them off.
    if (base.style() != Qt::SolidPattern || base.color().alpha() != 255) return QImage::Format_Invalid;
    const QTransform& shift = painter.deviceTransform();
    // The transform must be a whole-pixel shift at full opacity, so a picture's pixels land one to
    // one on the target.
    if (shift.type() > QTransform::TxTranslate || shift.dx() != std::round(shift.dx()) ||
        shift.dy() != std::round(shift.dy()) || painter.opacity() != 1.0)
        return QImage::Format_Invalid;
    // The pixels painter paints into: a picture in their format is copied as it is.
    const QPaintEngine* engine = painter.paintEngine();
    const QPaintDevice* device = engine != nullptr ? engine->paintDevice() : nullptr;
    if (device == nullptr || device->devType() != QInternal::Image) return QImage::Format_Invalid;
    const QImage& target = *static_cast<const QImage*>(device);
    // Only 32-bit targets at pixel ratio 1 pass, matching MakePicture's reading of pixels as
    // quint32 and the picture being copied at its own size.
    if (target.depth() != 32 || target.devicePixelRatio() != 1.0) return QImage::Format_Invalid;
    return target.format();
}

bool LiveLogView::MakePicture(LineCache& cache, const std::u16string& line, QImage::Format format,
                              QImage& picture) const {
    constexpr int kWidestPicture = 2048;
    const int pad = PicturePad();
    const int lineHeight = LineHeight();
    // e.g. width 300.2 and line height 16 give pad 16, a 333 by 48 canvas and, if the checks pass,
    // a 333 by 16 picture.
    const int width = int(std::ceil(cache.width)) + 2 * pad;
    // Shaped lines, and lines wider than 2048 pixels with padding, get no picture and are drawn
    // directly.
    if (!cache.latin || width > kWidestPicture) return false;
    QImage canvas(width, lineHeight + 2 * pad, format);
    canvas.fill(palette().color(QPalette::Base));
    // The background as stored in this format, read after the fill, so each pixel test below is an
    // exact 32-bit compare.
    const quint32 background = *reinterpret_cast<const quint32*>(canvas.constScanLine(0));
    {
        QPainter painter(&canvas);
        painter.setPen(palette().color(QPalette::Text));
        const QGlyphRun run = GlyphsBetween(line, std::numeric_limits<qreal>::lowest(), std::numeric_limits<qreal>::max());
        painter.drawGlyphRun(QPointF(pad, pad + QFontMetricsF(font()).ascent()), run);
    }
    // Glyphs that reach into the next row or past the picture's sides are painted as they are.
    for (int y = 0; y < canvas.height(); ++y) {
        const quint32* pixels = reinterpret_cast<const quint32*>(canvas.constScanLine(y));
        // Inside the line's band only the first and last columns must stay background; the pad
        // rows above and below must stay background throughout.
        if (y >= pad && y < pad + lineHeight) {
            if (pixels[0] != background || pixels[width - 1] != background) return false;
        } else if (std::any_of(pixels, pixels + width, [background](quint32 pixel) { return pixel != background; })) {
            return false;
        }
    }
    // Only the band is kept, with pad columns on both sides, which is why paintEvent places it at
    // left minus PicturePad.
    picture = canvas.copy(0, pad, width, lineHeight);
    return true;
}

qreal LiveLogView::ColumnX(const LineCache& cache, const std::u16string& line, size_t column) const {
    column = std::min(column, line.size());
    if (cache.latin) {
        qreal x = 0;
        for (size_t i = 0; i < column; ++i) x += advances_[line[i]];
        return x;
    }
    return QFontMetricsF(font()).horizontalAdvance(ToQString(line.substr(0, column)));
}

size_t LiveLogView::ColumnAt(const LineCache& cache, const std::u16string& line, qreal x) const {
    // The boundary nearest to x.
    size_t column = 0;
    qreal previous = 0;
    while (column < line.size()) {
        const qreal next = cache.latin ? previous + advances_[line[column]] : ColumnX(cache, line, column + 1);
        // A boundary is passed once x reaches the middle of its character; e.g. with 8-pixel
        // advances x 11 gives column 1 and x 12 gives column 2.
        if (x < (previous + next) / 2) break;
        previous = next;
        ++column;
    }
    return column;
}

// At least 1, as VisibleLines and PlaceAt divide by it.
int LiveLogView::LineHeight() const { return std::max(1, QFontMetrics(font()).lineSpacing()); }

int LiveLogView::VisibleLines() const {
    // Partial rows do not count, and a viewport shorter than one line still counts one.
    return std::max(1, (viewport()->height() - kMargin) / LineHeight());
}

void LiveLogView::SyncScrollBars(bool toEnd) {
    QScrollBar* vertical = verticalScrollBar();
    // Taken before the range changes, so a view at the bottom stays there as lines come in.
    const bool atEnd = vertical->value() == vertical->maximum();
    const int visible = VisibleLines();
    vertical->setPageStep(visible);
    vertical->setSingleStep(1);
    // Vertical units are lines: at the maximum the last line sits at the bottom of the viewport.
    vertical->setRange(0, std::max(0, lines_.LineCount() - visible));
    if (toEnd || atEnd) vertical->setValue(vertical->maximum());

    // Each line is measured once; the last one again, as it may have grown.
    widest_.DropBefore(lines_.FirstSerial());
    // Measuring starts at measuredFrom_, the last line measured before, or at the first line still
    // held if that is later.
    for (uint64_t serial = std::max(measuredFrom_, lines_.FirstSerial()); serial <= lines_.LastSerial(); ++serial)
        widest_.Set(serial, LineWidth(serial, lines_.Line(int(serial - lines_.FirstSerial()))));
    measuredFrom_ = lines_.LastSerial();
    const qreal widest = widest_.Widest();
    QScrollBar* horizontal = horizontalScrollBar();
    const int width = viewport()->width();
    horizontal->setPageStep(width);
    horizontal->setSingleStep(std::max(1, int(advances_[u'M'])));
    // Horizontal units are pixels: e.g. widest 1000.3 in a 600-pixel viewport gives a maximum of
    // 401 plus both margins.
    horizontal->setRange(0, std::max(0, int(std::ceil(widest)) + 2 * kMargin - width));
}

void LiveLogView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QRect dirty = event->rect();
    const int width = viewport()->width();
    const int height = viewport()->height();
    painter.setFont(font());
    const QPalette& colors = palette();
    const QBrush& base = colors.brush(QPalette::Base);
    const QFontMetricsF metrics(font());
    const int lineHeight = LineHeight();
    const int left = kMargin - horizontalScrollBar()->value();
    const int first = verticalScrollBar()->value();
    const bool selection = HasSelection();
    const LogLineRing::Place begin = std::min(anchor_, cursor_);
    const LogLineRing::Place end = std::max(anchor_, cursor_);
    const QImage::Format format = PictureFormat(painter);
    // Pictures made for one format are dropped when the target format changes.
    if (format != pictureFormat_) {
        pictures_.Clear();
        pictureFormat_ = format;
    }
    // Builds the maker Find calls for a row: MakePicture with that row's cache and the current
    // format.
    const auto makePicture = [this, format](LineCache& cache) {
        return [this, format, &cache](const std::u16string& line, QImage& picture) {
            return MakePicture(cache, line, format, picture);
        };
    };
    // The viewport is opaque: every pixel is painted here. Rows with a picture are copied first, the
    // others filled; their glyphs go on after, over the rows around as well.
    painter.fillRect(QRect(0, 0, width, kMargin), base);
    // The first pixel row below the last line; everything from there down is background.
    const int textBottom = kMargin + (lines_.LineCount() - first) * lineHeight;
    if (textBottom < height) painter.fillRect(QRect(0, textBottom, width, height - textBottom), base);
    struct Drawn {
        int top;
        uint64_t serial;
        LineCache* cache;
    };
    std::vector<Drawn> drawn;
    for (int row = 0; first + row < lines_.LineCount(); ++row) {
        const int top = kMargin + row * lineHeight;
        // Rows starting below the dirty area or the viewport end the loop; rows wholly above the
        // dirty area are skipped.
        if (top > height || top > dirty.bottom()) break;
        if (top + lineHeight <= dirty.top()) continue;
        const uint64_t serial = lines_.FirstSerial() + uint64_t(first + row);
        const std::u16string& line = lines_.Line(first + row);
        LineCache& cache = Cached(serial, line);
        const bool selected = selection && serial >= begin.serial && serial <= end.serial;
        // Selected rows and empty lines never use a picture: the highlight is drawn over the text,
        // and an empty line has nothing to copy.
        const QImage* picture = format != QImage::Format_Invalid && !selected && !line.empty()
                                    ? pictures_.Find(line, makePicture(cache))
                                    : nullptr;
        if (picture == nullptr) {
            painter.fillRect(QRect(0, top, width, lineHeight), base);
            drawn.push_back({top, serial, &cache});
            continue;
        }
        const int pictureLeft = left - PicturePad();
        const int pictureRight = pictureLeft + picture->width();
        if (pictureLeft > 0) painter.fillRect(QRect(0, top, pictureLeft, lineHeight), base);
        if (pictureRight < width) painter.fillRect(QRect(pictureRight, top, width - pictureRight, lineHeight), base);
        // Source mode copies the picture's pixels as they are, background included, instead of
        // blending; the default mode is restored for the glyphs drawn next.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPoint(pictureLeft, top), *picture);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    for (const Drawn& row : drawn) {
        const std::u16string& line = *lines_.LineBySerial(row.serial);
        LineCache& cache = *row.cache;
        const qreal baseline = row.top + metrics.ascent();
        painter.setPen(colors.color(QPalette::Text));
        DrawLine(painter, cache, line, left, baseline, row.top);
        if (!selection || row.serial < begin.serial || row.serial > end.serial) continue;
        // The selected part again, in the selection's colours.
        const qreal from = ColumnX(cache, line, row.serial == begin.serial ? begin.column : 0);
        // e.g. selecting from column 1 of abc to a later line spans from the advance of a to the
        // end of c.
        qreal to = ColumnX(cache, line, row.serial == end.serial ? end.column : line.size());
        // A row that does not end the selection gets one space's width more, showing that its line
        // break is selected.
        if (row.serial != end.serial) to += metrics.horizontalAdvance(QLatin1Char(' '));
        // Nothing of this row is selected, as when the selection ends at column 0 of it.
        if (to <= from) continue;
        const QRectF selected(left + from, row.top, to - from, lineHeight);
        painter.save();
        // The clip keeps the redrawn text, in highlighted colours, within the selected band.
        painter.setClipRect(selected);
        painter.fillRect(selected, colors.brush(QPalette::Highlight));
        painter.setPen(colors.color(QPalette::HighlightedText));
        DrawLine(painter, cache, line, left, baseline, row.top);
        painter.restore();
    }
}

void LiveLogView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // Kept glyph runs cover only the old width, so they are dropped and rebuilt on the next paint.
    for (auto& entry : cache_) entry.second.run.reset();
    // false keeps the view at the bottom only if it was already there.
    SyncScrollBars(false);
}

void LiveLogView::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    // Once the show has finished: the box paints nothing that is added during it.
    if (!batch_.IsEmpty()) QMetaObject::invokeMethod(this, &LiveLogView::FlushQueuedText, Qt::QueuedConnection);
}

void LiveLogView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    // Pictures hold palette colours, so a palette or style change drops them.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) pictures_.Clear();
    if (event->type() != QEvent::FontChange) return;
    MakeGlyphTable();
    cache_.clear();
    pictures_.Clear();
    widest_.Clear();
    // With measuredFrom_ 0 the next sync measures every held line in the new font.
    measuredFrom_ = 0;
    SyncScrollBars(false);
    RepaintAll();
}

void LiveLogView::keyPressEvent(QKeyEvent* event) {
    // Queued text is taken in first, so copying, selecting all and jumping see every line.
    FlushQueuedText();
    if (event->matches(QKeySequence::Copy)) {
        Copy();
    } else if (event->matches(QKeySequence::SelectAll)) {
        SelectAll();
    } else if (event->matches(QKeySequence::MoveToStartOfDocument)) {
        verticalScrollBar()->setValue(verticalScrollBar()->minimum());
    } else if (event->matches(QKeySequence::MoveToEndOfDocument)) {
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    } else {
        QAbstractScrollArea::keyPressEvent(event);
    }
}

LogLineRing::Place LiveLogView::PlaceAt(QPoint point) {
    const int row = std::clamp((point.y() - kMargin) / LineHeight(), 0, lines_.LineCount() - 1);
    const int index = std::min(verticalScrollBar()->value() + row, lines_.LineCount() - 1);
    const uint64_t serial = lines_.FirstSerial() + uint64_t(index);
    const std::u16string& line = lines_.Line(index);
    // Viewport x turned into the line's own x by undoing the margin and horizontal scrolling.
    const qreal x = point.x() - kMargin + horizontalScrollBar()->value();
    return {serial, ColumnAt(Cached(serial, line), line, x)};
}

void LiveLogView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    cursor_ = PlaceAt(event->position().toPoint());
    // Shift keeps the old anchor, so the selection extends to the new place.
    if (!(event->modifiers() & Qt::ShiftModifier)) anchor_ = cursor_;
    selecting_ = true;
    RepaintAll();
}

void LiveLogView::mouseMoveEvent(QMouseEvent* event) {
    if (!selecting_ || !(event->buttons() & Qt::LeftButton)) return;
    cursor_ = PlaceAt(event->position().toPoint());
    RepaintAll();
}

void LiveLogView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !selecting_) return;
    selecting_ = false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Where the system has a selection clipboard, a finished drag puts its text there; the regular
    // clipboard is left to Copy.
    if (HasSelection() && clipboard->supportsSelection()) clipboard->setText(SelectedText(), QClipboard::Selection);
}

void LiveLogView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // The word under the pointer: the characters between blanks.
    const LogLineRing::Place place = PlaceAt(event->position().toPoint());
    const std::u16string* line = lines_.LineBySerial(place.serial);
    if (line == nullptr) return;
    // Both ends then move outward over non-blanks; e.g. a click inside foo.bar in x foo.bar y
    // selects foo.bar.
    size_t begin = std::min(place.column, line->size());
    size_t end = begin;
    while (begin > 0 && IsWordCharacter((*line)[begin - 1])) --begin;
    while (end < line->size() && IsWordCharacter((*line)[end])) ++end;
    anchor_ = {place.serial, begin};
    cursor_ = {place.serial, end};
    RepaintAll();
}

void LiveLogView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* copy = menu.addAction(QStringLiteral("&Copy"), this, &LiveLogView::Copy);
    copy->setShortcut(QKeySequence::Copy);
    // Copy is offered only with a selection, and Select All only when there is text.
    copy->setEnabled(HasSelection());
    menu.addSeparator();
    QAction* all = menu.addAction(QStringLiteral("Select All"), this, &LiveLogView::SelectAll);
    all->setShortcut(QKeySequence::SelectAll);
    all->setEnabled(!lines_.Text().empty());
    menu.exec(event->globalPos());
}
