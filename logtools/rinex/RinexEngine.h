#pragma once
// One log-to-RINEX conversion: format detection, the first pass for the headers, the files and
// their headers, the data passes. One object per job; nothing is shared between jobs.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "logtools/rinex/RinexTypes.h"

class CZephMEAS1B;
struct ReceiverMeasurements;
struct RinexEpochView;
class GlonassChannelTable;
class RinexControl;
class RinexProgramPolicy;
class RinexReporter;

// Antenna type of a job that asks for the default one.
inline constexpr const char* kRinexDefaultAntenna = "WQZAX5517T";

// Runs the whole job. Returns the result code; a cancel seen at a cancel point gives
// RINEX_RESULT_CANCELLED. The input stream and every output file are closed on every way out.
// Does not call reporter.Result: the thread that runs the job does.
int ConvertLogToRinex(const RinexJobParams& params, RinexReporter& reporter, const RinexControl& control);

// True when a "[MEAS1B]" frame is found, checked and decoded (with the conversion's GLONASS
// channels) within the first 40960 bytes.
bool DetectZephLog(FILE* log, GlonassChannelTable& channels);
// Obsforge's detection: the search for a "[MEAS1B]" frame that meas decodes goes on in steps of
// 40960 bytes to the end of the log. Passes the control's cancel point (if any) at every step.
bool DetectZephLogInWholeLog(FILE* log, CZephMEAS1B& meas, const RinexControl* control);

// Reads one decoded measurement message into measurements, the one measurement epoch every output
// reads (MeasurementsFromMeas, each signal with its signal table row), and gives the writers' view
// of it: the satellites of the constellations the program measures, filed and dated by its rules,
// each with its RINEX 2 types and, with allSignals, its RINEX 3 signals. A pass over a log keeps
// one of each and reuses their storage frame after frame; the view names the measurements' signals.
void BuildEpochFromMeas(const CZephMEAS1B& meas, ReceiverMeasurements& measurements, bool rinex211,
                        RinexEpochView& view, const RinexProgramPolicy& program, bool allSignals = false);
// The same from measurements that hold the message's signals already (CZephMEAS1B::DecodeSignals),
// dated by the message's header.
void BuildEpochFromMeasSignals(const CZephMEAS1B& meas, const ReceiverMeasurements& measurements, bool rinex211,
                               RinexEpochView& view, const RinexProgramPolicy& program, bool allSignals = false);
// The view of a block log's measurements (DecodeGlassbrookMeasBlock), dated by their time in the
// program's week: each signal gives its satellite's RINEX 2 types and its RINEX 3 signals, and the
// epoch counts as observed when the measurements say so.
void BuildEpochFromBlockMeasurements(const ReceiverMeasurements& measurements, bool rinex211,
                                     RinexEpochView& view, const RinexProgramPolicy& program);

// What BuildEpochFromMeas would give the header scan from the message, without reading its
// values: by the same rules, only which satellites carry which types. The decoder may have left
// its values out (CZephMEAS1B::SetValuesWanted).
// With allSignals it also gives each satellite's RINEX 3 signals and keeps every satellite with one.
void BuildEpochPresenceFromMeas(const CZephMEAS1B& meas, bool rinex211, RinexEpochPresence& presence,
                                const RinexProgramPolicy& program, bool allSignals = false);

// The epoch time of a measurement message, by the program's week rule: a time of week past the
// week's end moves into the following week(s).
void TakeMeasEpochTime(const CZephMEAS1B& meas, const RinexProgramPolicy& program, uint16_t& week,
                       double& seconds);
// What BuildEpochPresenceFromMeas reads of a message's measurements, as bytes (kPresenceShapeBytes
// per measurement): two messages with the same shape have the same presence but for their time.
inline constexpr size_t kPresenceShapeBytes = 4;
void TakeMeasPresenceShape(const CZephMEAS1B& meas, std::vector<uint8_t>& shape);
