#include "streamshare/ShareClientQueue.h"

#include <algorithm>

bool ShareClientQueue::Push(const char* bytes, size_t length) {
    if (length > capBytes_ - Size()) return false;
    // What was sent is let go before the string grows, so it stays within about twice the cap.
    if (head_ > 0 && bytes_.size() + length > bytes_.capacity()) {
        bytes_.erase(0, head_);
        head_ = 0;
    }
    bytes_.append(bytes, length);
    return true;
}

void ShareClientQueue::Peek(size_t max, std::string* out) const {
    out->assign(bytes_, head_, std::min(max, Size()));
}

void ShareClientQueue::Consume(size_t n) {
    head_ += std::min(n, Size());
    if (head_ == bytes_.size()) Clear();
}

void ShareClientQueue::Clear() {
    if (bytes_.capacity() > kKeptBytes) {
        std::string().swap(bytes_);
    } else {
        bytes_.clear();
    }
    head_ = 0;
}
