#pragma once
// The multi-line text box in which dialogs keep a running log: appending keeps only the most
// recent lines, the end of the text is always shown, and a fixed-pitch font can be chosen.

#include <QPlainTextEdit>
#include <QString>

#include "shell/ScrollEditText.h"

class CScrollEdit : public QPlainTextEdit {
    Q_OBJECT

  public:
    explicit CScrollEdit(QWidget* parent = nullptr);

    // With append: the lines beyond the maximum are removed from the front (counted before the
    // addition), then text is added at the end. Without: text replaces everything. Either way
    // the end of the text is scrolled into view. Line ends are the caller's (CR LF).
    void AddText(const QString& text, bool append);
    // Takes effect at the next appending AddText.
    void SetMaxLines(int lines) { maxLines_ = lines; }
    int GetMaxLines() const { return maxLines_; }
    // Replaces the face and height of the current font and keeps its other attributes. A height
    // above 0 is the character cell's height in pixels, below 0 the character height, 0 keeps
    // the size.
    void SetFont(const QString& faceName, int height);
    // Lines as AddText counts them: an empty last line counts.
    int GetLineCount() const;

  private:
    // The position after the last character.
    int EndPosition() const;

    int maxLines_ = ScrollEditText::kDefaultMaxLines;
};
