#pragma once
// The pictures of the lines a log box shows again and again. A line is only remembered the first
// time it is asked for; from the second its picture is made and kept, so a line that comes once
// costs no picture. The least recently asked-for lines are forgotten first, and beyond the given
// number of pictures the least recently used picture goes. Qt-free.

#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>

template <class Picture>
class RepeatedLinePictures {
  public:
    RepeatedLinePictures(size_t maxLines, size_t maxPictures) : maxLines_(maxLines), maxPictures_(maxPictures) {}

    // The line's picture: null the first time the line is asked for, and for a line whose picture
    // cannot be made. make(line, picture) fills in the picture and says whether it could.
    template <class Make>
    const Picture* Find(const std::u16string& line, Make&& make) {
        auto found = index_.find(line);
        if (found == index_.end()) {
            entries_.push_front(Entry{line, Picture(), State::kSeen});
            index_.emplace(line, entries_.begin());
            if (entries_.size() > maxLines_) Forget(std::prev(entries_.end()));
            return nullptr;
        }
        const auto entry = found->second;
        entries_.splice(entries_.begin(), entries_, entry);
        if (entry->state == State::kSeen) {
            if (pictures_ >= maxPictures_) DropOldestPicture();
            if (!make(line, entry->picture)) {
                entry->picture = Picture();
                entry->state = State::kRefused;
                return nullptr;
            }
            entry->state = State::kPictured;
            ++pictures_;
        }
        return entry->state == State::kPictured ? &entry->picture : nullptr;
    }

    void Clear() {
        index_.clear();
        entries_.clear();
        pictures_ = 0;
    }

    size_t PictureCount() const { return pictures_; }

  private:
    enum class State { kSeen, kPictured, kRefused };
    struct Entry {
        std::u16string line;
        Picture picture;
        State state;
    };
    using Entries = std::list<Entry>;

    void Forget(typename Entries::iterator entry) {
        if (entry->state == State::kPictured) --pictures_;
        index_.erase(entry->line);
        entries_.erase(entry);
    }

    void DropOldestPicture() {
        for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry) {
            if (entry->state != State::kPictured) continue;
            entry->picture = Picture();
            entry->state = State::kSeen;
            --pictures_;
            return;
        }
    }

    size_t maxLines_;
    size_t maxPictures_;
    Entries entries_;
    std::unordered_map<std::u16string, typename Entries::iterator> index_;
    size_t pictures_ = 0;
};
