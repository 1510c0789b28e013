#pragma once
// One log-to-RINEX conversion: format detection, the first pass for the headers, the files and
// their headers, the data passes. One object per job; nothing is shared between jobs.

#include <cstdio>
#include <string>

#include "logtools/rinex/RinexTypes.h"

class CZephMEAS1B;
struct ReceiverMeasurements;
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

// Turns one decoded measurement message into the epoch (the satellite maps carry over): the
// records of the constellations the program measures, filed and dated by its rules. With
// allSignals every record with a RINEX 3 signal also fills the satellite's signals
// (SatObservation::rinexSignals), beside the RINEX 2 types.
void BuildEpochFromMeas(const CZephMEAS1B& meas, bool rinex211, RinexEpoch& epoch,
                        const RinexProgramPolicy& program, bool allSignals = false);
// The same through measurements, the one measurement epoch every output reads: the frame's signals
// are read into it (MeasurementsFromMeas, each with its signal table row), and the records are
// filled from it. A pass over a log keeps one and reuses its storage frame after frame.
void BuildEpochFromMeas(const CZephMEAS1B& meas, ReceiverMeasurements& measurements, bool rinex211,
                        RinexEpoch& epoch, const RinexProgramPolicy& program, bool allSignals = false);
// A block log's epoch from the measurements its decoder gave (DecodeGlassbrookMeasBlock): the
// records start afresh at every block (no record and no loss-of-lock memory carries over), dated
// by the measurements' time in the program's week; each signal fills the satellite's RINEX 2 types
// and its RINEX 3 signals, and the epoch counts as observed when the measurements say so.
void BuildEpochFromBlockMeasurements(const ReceiverMeasurements& measurements, bool rinex211, RinexEpoch& epoch,
                                     const RinexProgramPolicy& program);

// What BuildEpochFromMeas would give the header scan from the message, without building the
// epoch: by the same rules, only which satellites carry which types. The decoder may have left
// its values out (CZephMEAS1B::SetValuesWanted).
// With allSignals it also gives each satellite's RINEX 3 signals and keeps every satellite with one.
void BuildEpochPresenceFromMeas(const CZephMEAS1B& meas, bool rinex211, RinexEpochPresence& presence,
                                const RinexProgramPolicy& program, bool allSignals = false);
// The types present in a satellite's record, as bits by RinexObsType code.
unsigned RinexPresentTypes(const SatObservation& sat);
