#pragma once
// The multi-line text box in which dialogs keep a running log: appending keeps only the most
// recent lines, the end of the text is always shown, and a fixed-pitch font can be chosen. A fast
// stream queues its text instead: it is put in together a few times a second while the box is on
// screen.

#include <QPlainTextEdit>
#include <QString>

#include "widgets/PacedFlushTimer.h"
#include "widgets/ScrollEditBatch.h"
#include "widgets/ScrollEditText.h"

class CScrollEdit : public QPlainTextEdit {
    Q_OBJECT

  public:
    explicit CScrollEdit(QWidget* parent = nullptr);

    // With append: the lines beyond the maximum are removed from the front (counted before the
    // addition), then text is added at the end. Without: text replaces everything. Either way
    // the end of the text is scrolled into view. Line ends are the caller's (CR LF). Queued
    // text goes in first; text that replaces everything drops it.
    void AddText(const QString& text, bool append);
    // An appending AddText that waits for the box's next update: as the pacer allows while the
    // box is on screen, at once when it is shown or takes a key.
    void QueueText(const QString& text);
    bool HasQueuedText() const { return !batch_.IsEmpty(); }
    void FlushQueuedText();
    // Takes effect at the next appending AddText or QueueText.
    void SetMaxLines(int lines) { maxLines_ = lines; }
    int GetMaxLines() const { return maxLines_; }
    // Replaces the face and height of the current font and keeps its other attributes. A height
    // above 0 is the character cell's height in pixels, below 0 the character height, 0 keeps
    // the size.
    void SetFont(const QString& faceName, int height);
    // Lines as AddText counts them, queued text included: an empty last line counts.
    int GetLineCount() const;

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    // The position after the last character.
    int EndPosition() const;
    // Removes the first lines (every character when that is all of them), adds text at the end
    // and shows the end.
    void Apply(int linesToDrop, const QString& text);

    int maxLines_ = ScrollEditText::kDefaultMaxLines;
    ScrollEditBatch batch_;
    // Flushes only while the box is on screen; a shown box flushes at once.
    PacedFlushTimer flushTimer_{[this] {
        if (isVisible()) FlushQueuedText();
    }};
};
