#include "widgets/ScrollEditBatch.h"

#include <algorithm>
#include <utility>

#include "widgets/ScrollEditText.h"

void ScrollEditBatch::Append(std::u16string_view text, int maxLines, int boxLines) {
    if (empty_) {
        boxLines_ = std::max(1, boxLines);
        boxLinesDropped_ = 0;
        empty_ = false;
    }
    DropLines(ScrollEditText::LinesToDrop(LineCount(), maxLines));
    text_.reserve(text_.size() + text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            text_.push_back(u'\n');
            ++textLineEnds_;
        } else {
            text_.push_back(c);
        }
    }
}

int ScrollEditBatch::LineCount() const {
    // The box's last line and the batch's first are one line; a box emptied still has its one line.
    return std::max(1, boxLines_ - boxLinesDropped_) + textLineEnds_;
}

void ScrollEditBatch::DropLines(int count) {
    if (count <= 0) return;
    const int boxLeft = boxLines_ - boxLinesDropped_;
    if (count < boxLeft) {
        boxLinesDropped_ += count;
        return;
    }
    boxLinesDropped_ = boxLines_;
    // The box's last line runs on into the batch's first, so the batch's text is cut after the
    // right line end; dropping every line empties the text.
    int lineEnds = boxLeft > 0 ? count - boxLeft + 1 : count;
    size_t cut = 0;
    while (lineEnds > 0 && cut < text_.size()) {
        if (text_[cut++] == u'\n') {
            --lineEnds;
            --textLineEnds_;
        }
    }
    text_.erase(0, cut);
}

ScrollEditBatch::Plan ScrollEditBatch::Take() {
    Plan plan{empty_ ? 0 : boxLinesDropped_, std::move(text_)};
    Clear();
    return plan;
}

void ScrollEditBatch::Clear() {
    empty_ = true;
    boxLines_ = 0;
    boxLinesDropped_ = 0;
    text_.clear();
    textLineEnds_ = 0;
}
