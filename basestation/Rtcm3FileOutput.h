#pragma once
// The base's frames into an .rtcm3 file beside the log: while a log file is written, a file of
// the same name stem in its folder, following the log's roll-overs; nothing while none is.

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "basestation/BaseOutput.h"
#include "ntrip/ByteRateWindow.h"
#include "platform/Clock.h"

class Rtcm3FileOutput final : public BaseOutput {
  public:
    // Gives the log file being written, empty while none is.
    using CurrentLog = std::function<std::filesystem::path()>;

    // The clock outlives the output.
    Rtcm3FileOutput(CurrentLog currentLog, const Clock& clock);
    ~Rtcm3FileOutput() override;
    Rtcm3FileOutput(const Rtcm3FileOutput&) = delete;
    Rtcm3FileOutput& operator=(const Rtcm3FileOutput&) = delete;

    // The .rtcm3 file that goes with a log file.
    static std::filesystem::path PathFor(const std::filesystem::path& log);

    // Off: nothing written and the file closed, until on again. On from the start.
    void SetEnabled(bool enabled);
    bool Enabled() const { return enabled_; }

    void Send(const std::vector<std::string>& frames) override;
    BaseOutputStatus Status() const override;

  private:
    void Close();
    bool OpenFor(const std::filesystem::path& log);

    CurrentLog currentLog_;
    const Clock& clock_;
    std::FILE* file_ = nullptr;
    std::filesystem::path path_;
    uint64_t bytes_ = 0;
    mutable ByteRateWindow rate_;
    std::string lastError_;
    bool enabled_ = true;
};
