#include "shell/CScrollEdit.h"

#include <QFontMetrics>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cmath>

CScrollEdit::CScrollEdit(QWidget* parent) : QPlainTextEdit(parent) {
    // A log scrolls sideways rather than wrapping, and an undo history would hold every line
    // ever trimmed.
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setUndoRedoEnabled(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

int CScrollEdit::EndPosition() const { return document()->characterCount() - 1; }

int CScrollEdit::GetLineCount() const { return document()->blockCount(); }

void CScrollEdit::AddText(const QString& text, bool append) {
    const bool updates = updatesEnabled();
    setUpdatesEnabled(false);
    if (append) {
        QTextCursor cursor(document());
        cursor.beginEditBlock();
        // Positions, not cursor moves: a move lays its block out, which a fast log cannot afford.
        const int drop = ScrollEditText::LinesToDrop(document()->blockCount(), maxLines_);
        if (drop > 0) {
            const QTextBlock firstKept = document()->findBlockByNumber(drop);
            cursor.setPosition(0);
            cursor.setPosition(firstKept.isValid() ? firstKept.position() : EndPosition(),
                               QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        }
        // The document splits CR LF, LF and CR into lines itself.
        cursor.setPosition(EndPosition());
        cursor.insertText(text);
        cursor.endEditBlock();
    } else {
        setPlainText(text);
    }
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->maximum());
    if (updates) setUpdatesEnabled(true);
}

void CScrollEdit::SetFont(const QString& faceName, int height) {
    QFont replaced = font();
    replaced.setFamilies({faceName});
    if (height < 0) {
        replaced.setPixelSize(-height);
    } else if (height > 0) {
        // A positive height is the cell (ascent plus descent); the pixel size is the character
        // height, so shrink it by the face's own proportion.
        replaced.setPixelSize(height);
        const int cell = QFontMetrics(replaced).height();
        if (cell > height)
            replaced.setPixelSize(std::max(1, static_cast<int>(std::lround(double(height) * height / cell))));
    }
    setFont(replaced);
}
