#include "logtools/rinex/RinexFrameSpool.h"

void RinexFrameSpool::Open() {
    file_.reset(std::tmpfile());
    size_ = 0;
    failed_ = !file_;
}

void RinexFrameSpool::Add(const char* frame, int length) {
    if (failed_ || length <= 0) return;
    if (std::fwrite(frame, 1, size_t(length), file_.get()) != size_t(length)) {
        failed_ = true;
        return;
    }
    size_ += length;
}

FILE* RinexFrameSpool::Rewound(int64_t& size) {
    if (failed_ || std::fflush(file_.get()) != 0 || std::fseek(file_.get(), 0, SEEK_SET) != 0) {
        failed_ = true;
        size = 0;
        return nullptr;
    }
    size = size_;
    return file_.get();
}
