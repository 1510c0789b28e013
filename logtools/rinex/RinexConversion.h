#pragma once
// One log-to-RINEX job: its header and epoch records, its files and its reports. Built, run once
// and dropped; nothing outlives the job.

#include <cstdint>
#include <string>

#include "logtools/rinex/GlassbrookBlockLog.h"
#include "logtools/rinex/RinexObsWriter.h"
#include "logtools/rinex/RinexOutputFiles.h"
#include "logtools/rinex/RinexTypes.h"

class RinexControl;
class RinexEpochFilter;
class RinexReporter;

class RinexConversion {
  public:
    // Takes over params.input: it is closed when the job ends, whichever way.
    RinexConversion(const RinexJobParams& params, RinexReporter& reporter, const RinexControl& control);
    RinexConversion(const RinexConversion&) = delete;
    RinexConversion& operator=(const RinexConversion&) = delete;

    // The whole job; its result code. A cancel gives RINEX_RESULT_CANCELLED.
    int Run();

  private:
    int Convert();
    void SetRinexDefaults();
    void TakeJob();
    // 0 when the files exist and have their headers, else the result code.
    int CreateFiles();
    // The result of a job whose passes ran: completed, or the code of a file that failed.
    int FinalResult();

    // Framed log.
    bool ScanLogHeader();
    void ScanFrame(const char* frame, int length);
    void ConvertLogData();
    void WriteNavigationRecords();
    void WriteObservationEpochs();

    // Block log.
    bool ScanGlassbrookHeader();
    void ProcessGlassbrookData();

    // The first pass's account of an epoch the filter took: satellites, types, first and last
    // observation, interval.
    void NoteHeaderEpoch(const RinexEpochFilter& filter);
    void WriteEpoch();

    // Rewinds the input; its size in bytes (0 when unknown).
    int64_t RewindInput();
    // Reports the percentage of the input read when it grew past last, then passes the cancel
    // point. Returns the new last percentage.
    int ReportFileProgress(int64_t size, int last);

    const RinexJobParams& params_;
    RinexReporter& reporter_;
    const RinexControl& control_;
    FileHandle input_;
    RinexOutputFiles files_;
    GlassbrookBlockReader blockReader_;

    RinexHeaderInfo header_;
    RinexEpoch epoch_;
    RinexObsOptions obsOptions_;
    std::string outputStem_;
    int headerEpochs_ = 0;
    double lastDifference_ = 0.0;
};
