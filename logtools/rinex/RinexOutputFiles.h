#pragma once
// The files a conversion writes: created on demand and closed together on every way out of the
// job, with any write failure remembered. Their formats end their last lines before.

#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "logtools/rinex/RinexCompression.h"
#include "logtools/rinex/RinexFileBuffer.h"
#include "logtools/rinex/RinexTypes.h"
#include "platform/UniqueFile.h"

// kGpsNav is RINEX 3's mixed navigation file as well.
enum class RinexOutput : int { kObs = 0, kGpsNav = 1, kGlonassNav = 2 };

// What a job's style asks of a file's bytes: Compact RINEX for the observation file, gzip for all.
RinexCompression RinexCompressionFor(RinexOutput which, const RinexOutputStyle& style,
                                     const std::string& program, std::time_t created);

class RinexOutputFiles {
  public:
    RinexOutputFiles() = default;
    ~RinexOutputFiles() { Close(); }
    RinexOutputFiles(const RinexOutputFiles&) = delete;
    RinexOutputFiles& operator=(const RinexOutputFiles&) = delete;

    // Creates (truncates) the file in binary mode; false when it cannot be created. The stream
    // compresses what is written to it as asked, so writers stay unaware of it.
    bool Create(RinexOutput which, const std::string& path, const RinexCompression& compression = {});
    // The open stream, or null.
    FILE* Get(RinexOutput which) const { return Slot(which).file.get(); }
    const std::string& Path(RinexOutput which) const { return Slot(which).path; }

    // Why the file's compression refused what was written to it; empty when it did not.
    const std::string& CompressionFailure(RinexOutput which) const { return Slot(which).compressionFailure; }
    // A writer reported that the stream refused a byte.
    void MarkFailed(RinexOutput which) { Slot(which).failed = true; }

    // Closes each open file. Safe to call again.
    void Close();
    // The first file, in RinexOutput order, whose writing or closing failed.
    bool FirstFailure(RinexOutput& which) const;

  private:
    struct OutputSlot {
        RinexFileBuffer buffer;          // outlives file, which writes through it
        std::string compressionFailure;  // outlives file, whose compression may fill it
        UniqueFile file;
        std::string path;
        bool failed = false;
    };
    OutputSlot& Slot(RinexOutput which) { return slots_[static_cast<int>(which)]; }
    const OutputSlot& Slot(RinexOutput which) const { return slots_[static_cast<int>(which)]; }

    std::array<OutputSlot, 3> slots_;
};
