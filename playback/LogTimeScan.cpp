#include "playback/LogTimeScan.h"

#include "logging/DatedLogFolder.h"
#include "message/ByteCodec.h"
#include "message/CZephMessageBase.h"
#include "platform/Event.h"

LogTimeScan::LogTimeScan(FILE* log, std::string name, const Event* stop)
    : log_(log), name_(std::move(name)), stop_(stop) {}

bool LogTimeScan::ScanSpan(Span* span) {
    *span = Span{};
    failed_ = false;
    const std::optional<Frame> first = FirstFrameFrom(0);
    if (!first || fseeko(log_, 0, SEEK_END) != 0) return !failed_;
    const uint64_t size = uint64_t(ftello(log_));
    const uint64_t tail = size > kTailSize ? size - kTailSize : 0;
    std::optional<Frame> last = LastFrameFrom(std::max(tail, first->end));
    // A message that is not in the last part of the log: the rest of it is read after all.
    if (!last && tail > first->end) last = LastFrameFrom(first->end);
    if (!last) last = first;
    *span = Span{true, first->week, first->towMs, last->week, last->towMs};
    return !failed_;
}

LogTimeScan::Jump LogTimeScan::FindJump(const Span& span, uint32_t jumpSecond,
                                        const std::function<void()>& readingOn) {
    Jump jump;
    failed_ = false;
    if (!span.found || fseeko(log_, 0, SEEK_END) != 0) return jump;
    const int64_t size = ftello(log_);
    int64_t target = int64_t(span.startWeek) * kGpsMsPerWeek + int64_t(jumpSecond) * 1000;
    if (span.WeekSpan() >= 1 && int64_t(jumpSecond) * 1000 < int64_t(span.startMs)) target += kGpsMsPerWeek;
    // Signed: a window reaching back over the start of the week is still a window.
    const int64_t low = target - kJumpWindowMs;
    auto inWindow = [&](int64_t ms) { return ms > low && ms <= target; };

    int64_t lo = 0;
    int64_t hi = size;
    int64_t mid = (lo + hi) / 2;
    while (!Stopped()) {
        const std::optional<Frame> frame = FirstFrameFrom(uint64_t(mid));
        if (failed_) return jump;
        // No frame behind mid counts as one after the chosen time.
        const bool before = frame && frame->gpsMs <= low;
        if ((frame && inWindow(frame->gpsMs)) || mid == lo || mid == hi) break;
        (before ? lo : hi) = mid;
        mid = (lo + hi) / 2;
    }
    jump.position = uint64_t(mid);
    if (readingOn) readingOn();
    // Read on to the last frame at or before the chosen time.
    std::optional<Frame> frame = FirstFrameFrom(uint64_t(mid));
    while (frame && frame->gpsMs <= target && !Stopped()) {
        if (frame->gpsMs > low) {
            jump.position = frame->end;
            jump.behindFrame = true;
            jump.inWindow = true;
            jump.week = frame->week;
            jump.towMs = frame->towMs;
        }
        frame = NextFrame();
    }
    if (jump.inWindow || Stopped()) return jump;
    // The playback starts where the bisection stopped: its time is that of the frame before.
    if (const std::optional<Frame> before = LastFrameEndingBy(jump.position)) {
        jump.behindFrame = true;
        jump.week = before->week;
        jump.towMs = before->towMs;
    }
    return jump;
}

std::optional<LogTimeScan::Frame> LogTimeScan::FirstFrameFrom(uint64_t offset) {
    if (fseeko(log_, off_t(offset), SEEK_SET) != 0) {
        failed_ = true;
        return std::nullopt;
    }
    return NextFrame();
}

std::optional<LogTimeScan::Frame> LogTimeScan::LastFrameFrom(uint64_t offset) {
    std::optional<Frame> last;
    for (std::optional<Frame> frame = FirstFrameFrom(offset); frame && !Stopped(); frame = NextFrame())
        last = frame;
    return last;
}

std::optional<LogTimeScan::Frame> LogTimeScan::LastFrameEndingBy(uint64_t offset) {
    // Reads forward from ever further back until a frame ending by the offset turns up.
    for (uint64_t back = kMaxFrameSize * 8;; back *= 2) {
        const uint64_t from = offset > back ? offset - back : 0;
        std::optional<Frame> last;
        for (std::optional<Frame> frame = FirstFrameFrom(from); frame && frame->end <= offset && !Stopped();
             frame = NextFrame())
            last = frame;
        if (last || from == 0 || failed_ || Stopped()) return last;
    }
}

std::optional<LogTimeScan::Frame> LogTimeScan::NextFrame() {
    char frame[kMaxFrameSize];
    for (;;) {
        const int size = CZephMessageBase::ReadFrame(log_, name_.c_str(), frame, -1);
        if (size == kReadFrameEndOfFile || size == kReadFrameNameTooLong) {
            failed_ |= size == kReadFrameNameTooLong || std::ferror(log_) != 0;
            return std::nullopt;
        }
        if (size < 0) continue;  // a damaged frame of the name: on to the next
        ByteCursor header(frame + name_.size(), size_t(size) - name_.size());
        header.U16();  // length field
        const uint16_t week = header.U16();
        const uint32_t towMs = header.U32();
        // A frame too short for its header carries no time.
        if (!header.Ok()) continue;
        return Frame{int64_t(week) * kGpsMsPerWeek + towMs, week, towMs, uint64_t(ftello(log_))};
    }
}

bool LogTimeScan::Stopped() const { return stop_ != nullptr && stop_->IsSet(); }
