#include "message/FileByteWindow.h"

#include <algorithm>

FileByteWindow::FileByteWindow(FILE* file, size_t chunk)
    : file_(file),
      chunk_(std::max<size_t>(chunk, 1)),
      capacity_(chunk_ + kCarryRoom),
      bytes_(std::make_unique_for_overwrite<char[]>(capacity_)) {
    next_ = end_ = bytes_.get();
    const off_t start = file_ != nullptr ? ftello(file_) : -1;
    endOffset_ = start > 0 ? start : 0;
    ended_ = file_ == nullptr;
}

bool FileByteWindow::ReadAcross(char* out, size_t count) {
    if (Fill(count)) return Read(out, count);
    const size_t left = size_t(end_ - next_);
    std::memcpy(out, next_, left);
    next_ = end_;
    return false;
}

bool FileByteWindow::SkipThrough(char wanted) {
    for (;;) {
        if (const void* found = std::memchr(next_, wanted, size_t(end_ - next_)); found != nullptr) {
            next_ = static_cast<const char*>(found) + 1;
            return true;
        }
        next_ = end_;
        if (!Fill(1)) return false;
    }
}

bool FileByteWindow::Fill(size_t count) {
    const size_t left = size_t(end_ - next_);
    if (count > capacity_ - kCarryRoom) {
        capacity_ = count + kCarryRoom;
        auto larger = std::make_unique_for_overwrite<char[]>(capacity_);
        std::memcpy(larger.get(), next_, left);
        bytes_ = std::move(larger);
    } else {
        std::memmove(bytes_.get(), next_, left);
    }
    next_ = bytes_.get();
    end_ = next_ + left;
    while (size_t(end_ - next_) < count && !ended_) {
        char* const room = bytes_.get() + (end_ - next_);
        const size_t free = capacity_ - size_t(end_ - next_);
        const size_t read = std::fread(room, 1, free >= chunk_ ? chunk_ : free, file_);
        end_ += read;
        endOffset_ += int64_t(read);
        if (read == 0) ended_ = true;
    }
    return size_t(end_ - next_) >= count;
}
