#include "widgets/CScrollEdit.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "widgets/LogBoxFont.h"

CScrollEdit::CScrollEdit(QWidget* parent) : QPlainTextEdit(parent) {
    // A log scrolls sideways rather than wrapping, and an undo history would hold every line
    // ever trimmed.
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setUndoRedoEnabled(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

int CScrollEdit::EndPosition() const { return document()->characterCount() - 1; }

int CScrollEdit::GetLineCount() const {
    return batch_.IsEmpty() ? document()->blockCount() : batch_.LineCount();
}

void CScrollEdit::AddText(const QString& text, bool append) {
    if (append) {
        FlushQueuedText();
        Apply(ScrollEditText::LinesToDrop(document()->blockCount(), maxLines_), text);
        return;
    }
    batch_.Clear();
    flushTimer_.Flushed();
    const bool updates = updatesEnabled();
    setUpdatesEnabled(false);
    setPlainText(text);
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->maximum());
    if (updates) setUpdatesEnabled(true);
}

void CScrollEdit::QueueText(const QString& text) {
    batch_.Append(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size())),
                  maxLines_, document()->blockCount());
    flushTimer_.Arrived(isVisible());
}

void CScrollEdit::FlushQueuedText() {
    flushTimer_.Flushed();
    if (batch_.IsEmpty()) return;
    ScrollEditBatch::Plan plan = batch_.Take();
    Apply(plan.linesToDrop, QString::fromStdU16String(plan.text));
}

void CScrollEdit::Apply(int linesToDrop, const QString& text) {
    // Repaints wait for the event loop anyway; switching updates off and on would repaint the
    // scroll bars too, changed or not.
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    // Positions, not cursor moves: a move lays its block out, which a fast log cannot afford.
    if (linesToDrop > 0) {
        const QTextBlock firstKept = document()->findBlockByNumber(linesToDrop);
        cursor.setPosition(0);
        cursor.setPosition(firstKept.isValid() ? firstKept.position() : EndPosition(), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    // The document splits CR LF, LF and CR into lines itself.
    cursor.setPosition(EndPosition());
    cursor.insertText(text);
    cursor.endEditBlock();
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->maximum());
}

void CScrollEdit::showEvent(QShowEvent* event) {
    QPlainTextEdit::showEvent(event);
    // Once the show has finished: the box paints nothing that is added during it.
    if (!batch_.IsEmpty()) QMetaObject::invokeMethod(this, &CScrollEdit::FlushQueuedText, Qt::QueuedConnection);
}

void CScrollEdit::keyPressEvent(QKeyEvent* event) {
    FlushQueuedText();
    QPlainTextEdit::keyPressEvent(event);
}

void CScrollEdit::SetFont(const QString& faceName, int height) { setFont(LogBoxFont(font(), faceName, height)); }
