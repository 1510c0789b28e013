#pragma once
// The read-only box in which a panel keeps a running log of a fast stream. It keeps the last lines
// in a ring (LogLineRing) and paints only the lines on screen, each from glyphs looked up once per
// character of the font and kept while the line is on screen, so nothing is laid out or shaped
// again that did not change. Queued text waits (ScrollEditBatch) and goes in together a few times a
// second while the box is shown (FlushPacer), at once when it is shown or takes a key. The end of
// the text is always scrolled into view; lines added at the end move the pixels of the lines on screen
// up and paint only the rows that changed. A line that comes again is painted from a picture of its
// row made the second time it is painted (RepeatedLinePictures), one copy of pixels in place of
// drawing its glyphs. The user selects with the mouse and copies with the keys or the context menu.

#include <QAbstractScrollArea>
#include <QGlyphRun>
#include <QImage>
#include <QRawFont>
#include <QStaticText>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>

#include "widgets/LogLineRing.h"
#include "widgets/PacedFlushTimer.h"
#include "widgets/RepeatedLinePictures.h"
#include "widgets/ScrollEditBatch.h"
#include "widgets/ScrollEditText.h"
#include "widgets/WidestLine.h"

class LiveLogView : public QAbstractScrollArea {
    Q_OBJECT

  public:
    // The space between the frame and the text.
    static constexpr int kMargin = 4;
    // A tab moves to the next multiple of this many pixels.
    static constexpr int kTabStopPixels = 80;

    explicit LiveLogView(QWidget* parent = nullptr);

    // With append: the lines beyond the maximum are removed from the front (counted before the
    // addition), then text is added at the end. Without: text replaces everything. Either way the
    // text is on screen at once and its end scrolled into view. Line ends are the caller's.
    void AddText(const QString& text, bool append);
    // An appending AddText that waits for the box's next update. Queued text goes in first; text
    // that replaces everything drops it.
    void QueueText(const QString& text);
    bool HasQueuedText() const { return !batch_.IsEmpty(); }
    void FlushQueuedText();
    // Takes effect at the next appending AddText or QueueText.
    void SetMaxLines(int lines) { maxLines_ = lines; }
    int GetMaxLines() const { return maxLines_; }
    // Replaces the face and height of the current font and keeps its other attributes (LogBoxFont).
    void SetFont(const QString& faceName, int height);
    // Lines as AddText counts them, queued text included: an empty last line counts.
    int GetLineCount() const { return batch_.IsEmpty() ? lines_.LineCount() : batch_.LineCount(); }
    // The lines joined by LF.
    QString toPlainText() const;

    QString SelectedText() const;
    void SelectAll();
    // The selection to the clipboard; nothing when there is none.
    void Copy() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    // What painting a line needs, kept while it is on screen or below.
    struct LineCache {
        bool made = false;
        size_t length = 0;  // the line's length when this was made; the last line can grow
        bool latin = false;  // every character has a glyph in the table
        qreal width = 0;
        std::optional<QStaticText> shaped;  // the other lines, laid out once
        // The glyphs of the characters between runFrom and runTo (x from the line's start).
        std::optional<QGlyphRun> run;
        qreal runFrom = 0;
        qreal runTo = 0;
    };

    // The glyph and advance of each Latin-1 character in the current font; 0 where it has none.
    void MakeGlyphTable();
    LineCache& Cached(uint64_t serial, const std::u16string& line);
    qreal LineWidth(uint64_t serial, const std::u16string& line);
    void DrawLine(QPainter& painter, LineCache& cache, const std::u16string& line, qreal left, qreal baseline,
                  qreal top);
    // The glyphs of a Latin line's characters whose cells reach between from and to.
    QGlyphRun GlyphsBetween(const std::u16string& line, qreal from, qreal to) const;
    // The line's row as painted on the base colour, from pad to the left of its start; false when
    // its glyphs reach beyond the picture, above or below its row.
    bool MakePicture(LineCache& cache, const std::u16string& line, QImage::Format format, QImage& picture) const;
    // The pixel format of the pictures painter can copy as they are, or Format_Invalid.
    QImage::Format PictureFormat(QPainter& painter) const;
    int PicturePad() const;
    // x of a column from the line's start.
    qreal ColumnX(const LineCache& cache, const std::u16string& line, size_t column) const;
    size_t ColumnAt(const LineCache& cache, const std::u16string& line, qreal x) const;
    LogLineRing::Place PlaceAt(QPoint point);
    // The ring changed: the text goes on screen with its end in view. Appended: the lines shown
    // before are where they were in the ring, the last of them perhaps longer.
    void Changed(bool appended);
    // Every row painted again from the ring as it is now.
    void RepaintAll();
    void SyncScrollBars(bool toEnd);
    int LineHeight() const;
    int VisibleLines() const;
    bool HasSelection() const { return anchor_ != cursor_; }

    LogLineRing lines_;
    int maxLines_ = ScrollEditText::kDefaultMaxLines;
    ScrollEditBatch batch_;
    std::unordered_map<uint64_t, LineCache> cache_;
    // The widths of the lines measured so far; lines from measuredFrom_ on are measured next.
    WidestLine widest_;
    uint64_t measuredFrom_ = 0;
    QRawFont rawFont_;
    std::array<quint32, 256> glyphs_{};
    std::array<qreal, 256> advances_{};
    RepeatedLinePictures<QImage> pictures_{256, 48};
    QImage::Format pictureFormat_ = QImage::Format_Invalid;
    LogLineRing::Place anchor_;
    LogLineRing::Place cursor_;
    bool selecting_ = false;
    // What the pixels on screen show: the serial in the top row and one past the last line then.
    uint64_t shownFirst_ = 0;
    uint64_t shownEnd_ = 0;
    // The scroll bars move with the text in Changed, which repaints what that needs.
    bool scrollingWithText_ = false;
    PacedFlushTimer flushTimer_{[this] {
        if (isVisible()) FlushQueuedText();
    }};
};
