#pragma once
// Compact RINEX (Hatanaka's compression of observation files): version 1.0 for RINEX 2 files,
// 3.0 for RINEX 3. Streaming: it takes the observation file's bytes as they are written and gives
// the compact lines of each record as soon as the record is complete, keeping no more than one
// epoch and one arc state per satellite observable.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "logtools/rinex/compact/CompactDifference.h"
#include "logtools/rinex/compact/RinexObsLayout.h"

class CompactRinexEncoder {
  public:
    // program and date fill the "CRINEX PROG / DATE" line (40 and 20 columns).
    CompactRinexEncoder(std::string program, std::string date);

    // Takes the next bytes of the file and appends to out the compact text they complete. False
    // at the first record the compact form cannot restore exactly (see Error()); nothing is taken
    // after that. Restored means as RNXCMP's crx2rnx writes it back (its LF line ends and the
    // blanks it drops at a line's end aside): a number under 1 comes back without the zero before
    // the point (".125"), whether given so or as printf writes it ("0.125").
    bool Put(std::string_view bytes, std::string& out);
    // The end of the file: a last line without its line end counts as a line.
    bool Finish(std::string& out);
    const std::string& Error() const { return error_; }

  private:
    // An observable's arc, and the last field read into it: a value written as the epoch before
    // (a signal strength, mostly) is not read again.
    struct Observable {
        DifferenceArc arc;
        uint64_t lastHead = 0;  // the field's first 8 characters, then its last 8
        uint64_t lastTail = 0;
        int64_t lastUnits = 0;
        bool lastKnown = false;
    };
    struct SatelliteState {
        std::vector<Observable> observables;
        std::string flags;                // loss-of-lock and strength digits, two per observable
        uint64_t lastEpoch = 0;
    };
    struct Field {
        std::string_view value;  // the 14 columns of the number
        char lossOfLock = ' ';
        char strength = ' ';
    };

    static Field SplitField(std::string_view field);
    // transient: the line's bytes do not outlive the call (else they last until Put returns).
    bool TakeLine(std::string_view line, bool transient, std::string& out);
    // Copies the lines of the unfinished record out of the bytes Put was given.
    void KeepRecordLines();
    bool TakeHeaderLine(std::string_view line, std::string& out);
    bool TakeEpochStart(std::string_view line);
    bool EncodeRecord(std::string& out);
    bool EncodeEvent(std::string& out);
    bool EncodeEpoch(std::string& out);
    bool EncodeClock(std::string_view line, std::string& out);
    // The satellite's count fields: whole, at whole every kFieldWidth columns, or else in fields_.
    bool EncodeSatellite(std::string_view id, const char* whole, size_t count, std::string& out);
    // The observables of a satellite: from its one line (RINEX 3) or its lines (RINEX 2).
    // A RINEX 3 line of every field whole gives where they start (whole); other lines fill fields_.
    bool SatelliteFields(size_t satellite, std::string_view& id, const char*& whole, size_t& count);
    // Starts a compact line (the line end goes in front of every line but the first).
    void BeginLine(std::string& out);
    bool Fail(std::string text);

    std::string program_;
    std::string date_;
    std::string error_;
    std::string partial_;  // bytes of a line whose end has not come yet
    std::string lineEnd_;  // of the file's first line; every line must have it
    bool lineEndSeen_ = false;
    bool lineWritten_ = false;
    bool headerDone_ = false;
    RinexObsLayout layout_;

    // The record being gathered: its lines, how many it has in all, its epoch flag. The lines are
    // read where Put was given them; those of a record that a Put leaves unfinished are kept.
    std::vector<std::string_view> record_;
    std::vector<std::string> keptLines_;
    size_t recordSize_ = 0;
    size_t recordLines_ = 0;
    int recordFlag_ = 0;
    int recordCount_ = 0;  // satellites, or special records after an event

    std::string epoch_;
    std::string previousEpoch_;
    bool epochStarts_ = true;
    DifferenceArc clock_;
    std::unordered_map<uint32_t, SatelliteState> satellites_;  // by the id's three characters
    uint64_t epochNumber_ = 0;
    // Scratch, kept for their buffers.
    std::vector<Field> fields_;
    std::string flags_;
    std::string reference_;
};
