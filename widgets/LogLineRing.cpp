/*
 * Keeps the log's lines in a deque along with the serial of the first one, so each kept line's
 * serial is firstSerial_ plus its index. Append turns the maximum into a count of lines to drop.
 * DropThenAdd removes that many lines from the front and then splits the text onto the last line
 * and new lines. Replace retires every serial. Clamped and TextBetween let a selection kept as
 * Places survive drops.
 */
#include "widgets/LogLineRing.h"

#include <algorithm>
#include <utility>

#include "widgets/ScrollEditText.h"

void LogLineRing::Append(std::u16string_view text, int maxLines) {
    DropThenAdd(ScrollEditText::LinesToDrop(LineCount(), maxLines), text);
}

void LogLineRing::DropThenAdd(int drop, std::u16string_view text) {
    if (drop <= 0) {
        AddText(text);
        return;
    }
    if (drop >= LineCount()) {
        // Every character goes; what is left is one empty line, a new one.
        firstSerial_ += lines_.size();
        lines_.assign(1, std::u16string());
    } else {
        lines_.erase(lines_.begin(), lines_.begin() + drop);
        firstSerial_ += uint64_t(drop);
    }
    AddText(text);
}

void LogLineRing::Replace(std::u16string_view text) {
    firstSerial_ += lines_.size();
    lines_.assign(1, std::u16string());
    AddText(text);
}

void LogLineRing::AddText(std::u16string_view text) {
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n') continue;
        lines_.back().append(text.substr(start, i - start));
        // CR LF counts as one line end, but only inside this text, so a CR that ends one text and
        // an LF that starts the next are two.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        lines_.emplace_back();
        start = i + 1;
    }
    // What follows the last line end joins the last line and is empty when the text ends with one;
    // a later text carries on an unfinished line.
    lines_.back().append(text.substr(std::min(start, text.size())));
}

const std::u16string* LogLineRing::LineBySerial(uint64_t serial) const {
    // Null for dropped serials and for those not yet made.
    if (serial < firstSerial_ || serial > LastSerial()) return nullptr;
    return &lines_[size_t(serial - firstSerial_)];
}

std::u16string LogLineRing::Text() const {
    std::u16string text;
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (i > 0) text += u'\n';
        text += lines_[i];
    }
    return text;
}

LogLineRing::Place LogLineRing::Clamped(Place place) const {
    if (place.serial < firstSerial_) return {firstSerial_, 0};
    // A place beyond the last line snaps to that line's end.
    if (place.serial > LastSerial()) return {LastSerial(), lines_.back().size()};
    place.column = std::min(place.column, LineBySerial(place.serial)->size());
    return place;
}

std::u16string LogLineRing::TextBetween(Place from, Place to) const {
    if (to < from) std::swap(from, to);
    from = Clamped(from);
    to = Clamped(to);
    std::u16string text;
    for (uint64_t serial = from.serial; serial <= to.serial; ++serial) {
        const std::u16string& line = *LineBySerial(serial);
        const size_t begin = serial == from.serial ? from.column : 0;
        const size_t end = serial == to.serial ? to.column : line.size();
        // LF goes between lines, never before the first.
        if (serial != from.serial) text += u'\n';
        if (end > begin) text.append(line, begin, end - begin);
    }
    return text;
}
