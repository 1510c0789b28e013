#pragma once
// One log-to-RINEX job: its header and epoch records, its files and its reports. Built, run once
// and dropped; nothing outlives the job.

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "logtools/rinex/GlassbrookBlockLog.h"
#include "logtools/rinex/RinexEpochView.h"
#include "logtools/rinex/RinexFileBuffer.h"
#include "logtools/rinex/RinexFormats.h"
#include "logtools/rinex/RinexFrameSpool.h"
#include "logtools/rinex/RinexOutputFiles.h"
#include "logtools/rinex/RinexPhaseMemory.h"
#include "logtools/rinex/RinexProgramPolicy.h"
#include "logtools/rinex/RinexTypes.h"
#include "message/GlonassChannelTable.h"
#include "message/ReceiverMeasurements.h"

class CZephEPHEM1B;
class CZephPVT1B;
class RinexControl;
class RinexEpochFilter;
class RinexReceiverReplies;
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
    // The two passes of one log format.
    struct LogPasses {
        bool (RinexConversion::*scanHeader)();
        void (RinexConversion::*writeData)();
    };

    int Convert();
    // The passes of the input's format.
    LogPasses DetectLogPasses();
    void SetRinexDefaults();
    void TakeJob();
    // 0 when the files exist and have their headers, else the result code.
    int CreateFiles();
    // The formats end their files, which are then closed.
    void CloseFiles();
    // The result of a job whose passes ran: the program's success code, or the code of a file
    // that failed.
    int FinalResult();
    // The status of a job that ends without files, unless empty.
    void ReportNoFiles(const std::string& status);

    // Framed log.
    bool ScanLogHeader();
    // A position message that decodes and reports a valid navigation gives the header's position.
    void TakePosition(CZephPVT1B& pvt, const char* frame, int length);
    // The receiver's type, number and firmware version from its replies, where they gave them.
    void TakeReceiver(const RinexReceiverReplies& replies);
    // Adds the ephemeris' satellite to its system's ephemeris set.
    void NoteEphemeris(const CZephEPHEM1B& ephemeris);
    void ConvertLogData();
    // From the spool of the header scan, or from the log when there is none.
    void WriteNavigationRecords();
    // The record into the file of its system, when the job writes one.
    void WriteNavRecord(const RinexNavRecord& record);
    void WriteObservationEpochs();

    // Block log.
    bool ScanGlassbrookHeader();
    void ProcessGlassbrookData();
    // A measurement block (from its id on) into the epoch and its view, with the program's week
    // rule.
    bool DecodeMeasBlock(const uint8_t* block);

    // The first pass's account of an epoch the filter took: satellites, types, first and last
    // observation, interval.
    void NoteHeaderEpoch(const RinexEpochFilter& filter);
    // The same account from the presence of a measurement message.
    void NoteHeaderPresence(const RinexEpochPresence& presence, const RinexEpochFilter& filter);
    // A satellite with C1 and the types present in it (bits by RinexObsType code).
    void NoteHeaderSatellite(const SatelliteKey& key, unsigned presentTypes);
    // RINEX 3: the satellite's signals into the header's signals seen, a GLONASS slot's channel.
    void NoteHeaderSignals(const RinexEpochPresence::Satellite& sat);
    void NoteHeaderTime(const RinexEpochFilter& filter, int week, double seconds);
    // True when Obsforge's epoch list can show the satellite; reports once per satellite the ones
    // it cannot.
    bool IsListable(const SatelliteKey& key);
    void WriteEpoch();

    // Rewinds the input; its size in bytes (0 when unknown).
    int64_t RewindInput();
    // Reports the percentage of the file (the input or a spool of it) read when it grew past last,
    // then passes the cancel point. Returns the new last percentage.
    int ReportFileProgress(FILE* file, int64_t size, int last);
    // The same for a position read (in bytes) in a file of the size.
    int ReportProgress(int64_t position, int64_t size, int last);

    const RinexJobParams& params_;
    const std::shared_ptr<const RinexProgramPolicy> policy_;
    RinexReporter& reporter_;
    const RinexControl& control_;
    RinexFileBuffer inputBuffer_;  // outlives input_, which reads through it
    UniqueFile input_;
    RinexOutputFiles files_;
    // The ephemeris frames of the header scan, for the navigation records.
    RinexFrameSpool ephemerisSpool_;
    GlassbrookBlockReader blockReader_;

    // The job's own: its almanacs set the wavelengths its measurements are read with.
    GlonassChannelTable glonassChannels_;
    RinexHeaderInfo header_;
    // The measurement frame being converted, as the one epoch every output reads, and the writers'
    // view of it.
    ReceiverMeasurements measurements_;
    RinexEpochView view_;
    // The data pass's memory of every phase for its loss-of-lock digits.
    RinexPhaseMemory phases_;
    RinexObsOptions obsOptions_;
    RinexFormats formats_;
    int headerEpochs_ = 0;
    // What the header scan has put into the header's observed sets and type set.
    std::array<std::bitset<256>, kRinexSystemCount> observedSeen_;
    unsigned typesSeen_ = 0;
    double lastDifference_ = 0.0;
    std::set<SatelliteKey> unlistedReported_;
};
