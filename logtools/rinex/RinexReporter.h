#pragma once
// How a conversion reports while it runs. The dialog turns these into queued signals, the batch
// mode into lines on standard output. Every call comes from the thread that runs the conversion.

#include <cstdint>
#include <string>

class RinexReporter {
  public:
    virtual ~RinexReporter() = default;
    // percent 1..100 of a framed log with bytes 0, or percent 0 with the bytes read so far of
    // a block log (which is read twice, so its count runs to twice the file size).
    virtual void Progress(int64_t bytes, int percent) = 0;
    virtual void Status(const std::string& text) = 0;
    // The leap-second count of the log as "%d" text.
    virtual void LeapSeconds(const std::string& text) = 0;
    // A failure the user must read before the result (a navigation file that cannot be created).
    virtual void Notice(const std::string& text) = 0;
    // The last report of a job: a RinexResult code.
    virtual void Result(int code) = 0;
};
