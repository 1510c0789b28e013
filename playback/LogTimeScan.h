#pragma once
// The GPS time span of one message in a log and the place to start a playback at a chosen second
// of week. Frames are found by the message base's frame reader (name, length, trailer and CRC
// checked). The span reads the log up to its first frame, then only its last 1 MiB for the end;
// the jump bisects the file by offset. Runs on a worker: it only reads the log and computes.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

class Event;

class LogTimeScan {
  public:
    static constexpr uint64_t kTailSize = 1 << 20;
    // A frame this close before the chosen time is close enough.
    static constexpr int64_t kJumpWindowMs = 120'000;

    struct Span {
        bool found = false;
        uint16_t startWeek = 0;
        uint32_t startMs = 0;
        uint16_t endWeek = 0;
        uint32_t endMs = 0;

        int WeekSpan() const { return int(endWeek) - int(startWeek); }
    };

    struct Jump {
        uint64_t position = 0;  // where the playback starts
        // A frame of the message ends at or before the position; week and towMs are those of the
        // last such frame, the one a playback from the position has read last.
        bool behindFrame = false;
        bool inWindow = false;  // and that frame lies within the window
        uint16_t week = 0;
        uint32_t towMs = 0;
    };

    // log is open for binary reading; name is bracketed ("[PVT1B]"). stop, when given, ends the
    // work early at its next frame.
    LogTimeScan(FILE* log, std::string name, const Event* stop = nullptr);

    // False when the log could not be read or the name is too long for a frame; span->found is
    // false when the log holds no frame of the message.
    bool ScanSpan(Span* span);
    // The offset just behind the last frame at or before the second of week (within the window),
    // read on from where the bisection stopped; that stop offset when no frame lies in the window.
    // A second before the span's start in a log that crosses a week counts in the later week.
    // readingOn, when given, is called as the bisection ends and the reading on begins.
    Jump FindJump(const Span& span, uint32_t jumpSecond, const std::function<void()>& readingOn = {});
    // The last ScanSpan or FindJump could not read the log.
    bool ReadFailed() const { return failed_; }

  private:
    struct Frame {
        int64_t gpsMs;  // from the start of GPS week 0
        uint16_t week;
        uint32_t towMs;
        uint64_t end;  // offset behind the frame's line end
    };

    std::optional<Frame> FirstFrameFrom(uint64_t offset);
    std::optional<Frame> LastFrameFrom(uint64_t offset);
    // The last frame that ends at or before offset.
    std::optional<Frame> LastFrameEndingBy(uint64_t offset);
    std::optional<Frame> NextFrame();
    bool Stopped() const;

    FILE* log_;
    std::string name_;
    const Event* stop_;
    bool failed_ = false;
};
