#pragma once
// The lines of a running log, kept as the scrolling log edit keeps its text: a line ends at CR LF,
// a lone LF or a lone CR (each text on its own, so a CR ending one text and an LF starting the next
// are two line ends); a text that ends with a line end leaves an empty last line. An appending call
// first drops the leading lines beyond its maximum, counted before the addition. Each line has a
// serial number that stays with it while it is kept, so a view can hold on to a line across drops.
// Qt-free.

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

class LogLineRing {
  public:
    // A place in the text: the line's serial number and a character offset in it.
    struct Place {
        uint64_t serial = 0;
        size_t column = 0;
        friend bool operator==(const Place&, const Place&) = default;
        friend auto operator<=>(const Place&, const Place&) = default;
    };

    // Drops the leading lines beyond maxLines (all the text when that is every line), then adds text.
    void Append(std::u16string_view text, int maxLines);
    // Drops the first lines (all the text when that is every line), then adds text.
    void DropThenAdd(int linesToDrop, std::u16string_view text);
    // text replaces everything; no maximum applies.
    void Replace(std::u16string_view text);

    // At least one: an empty log is one empty line.
    int LineCount() const { return int(lines_.size()); }
    const std::u16string& Line(int index) const { return lines_[size_t(index)]; }
    uint64_t FirstSerial() const { return firstSerial_; }
    uint64_t LastSerial() const { return firstSerial_ + lines_.size() - 1; }
    // The line of that serial number; null once dropped.
    const std::u16string* LineBySerial(uint64_t serial) const;

    // The lines joined by LF.
    std::u16string Text() const;
    // The text from one place to another (in either order), lines joined by LF; places on dropped
    // lines count from the first kept line's start, columns beyond a line's end from its end.
    std::u16string TextBetween(Place from, Place to) const;

  private:
    void AddText(std::u16string_view text);
    Place Clamped(Place place) const;

    std::deque<std::u16string> lines_{std::u16string()};
    uint64_t firstSerial_ = 0;
};
