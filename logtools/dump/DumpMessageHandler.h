#pragma once
// Base of the text dumpers: each turns every frame of one message type in a log into lines of a
// tab-separated text file (CR LF line ends, written through PrintTextMode).

#include <cstdio>
#include <string>

#include "logtools/dump/DumpPrnFilter.h"

class DumpMessageHandler {
  public:
    DumpMessageHandler() = default;
    virtual ~DumpMessageHandler() = default;
    DumpMessageHandler(const DumpMessageHandler&) = delete;
    DumpMessageHandler& operator=(const DumpMessageHandler&) = delete;

    // The dump's header line(s); ALM1B and EPHEM1B also write the GLONASS header to the GLONASS
    // file when one is set.
    virtual void WriteHeader(FILE* out) = 0;
    // Reads the next frame of the handler's type from the log and writes its line(s). Returns
    // true whether or not a record was read; the caller stops at the end of the log.
    virtual bool DumpNext(FILE* log, FILE* out) = 0;
    virtual bool WantsGlonassFile() const { return false; }

    // t: the record's GPS time of week in seconds. True when the record is to be written; then
    // the last accepted time and dT are updated.
    bool AcceptTime(double t);
    void Reset();

    void SetMessageName(const std::string& name) { messageName_ = name; }
    void SetMatlabFormat(bool matlab) { matlab_ = matlab; }
    void SetStartTime(double t) { windowStart_ = t; }
    void SetEndTime(double t) { windowEnd_ = t; }
    void SetInterval(double seconds) { interval_ = seconds; }
    void SetTruthPosition(double latitude, double longitude, double height);
    void SetGlonassFile(FILE* file) { glonassFile_ = file; }
    // Not owned; null means no filter. Only the MEAS1B and CHNLSTATUS1B dumps read it.
    void SetPrnFilter(const DumpPrnFilter* filter) { prnFilter_ = filter; }
    int GetLineCount() const { return lineCount_; }
    void ClearLineCount() { lineCount_ = 0; }

  protected:
    // The common DumpNext: reads the next frame into message (scan limit -1), checks its time with
    // AcceptTime and calls write(message) for an accepted record.
    template <class Message, class Write>
    bool DumpNextInto(FILE* log, Message& message, Write write) {
        if (message.ReadFromFile(log, -1) != 0) return true;
        if (!AcceptTime(message.GetTowMs() / 1000.0)) return true;
        write(message);
        return true;
    }

    // "The following PRNs are filtered: " line ahead of the MEAS1B and CHNLSTATUS1B columns,
    // when a filter is set.
    void WritePrnFilterLine(FILE* out) const;
    bool IsPrnWanted(int prn) const { return !prnFilter_ || prnFilter_->IsWanted(prn); }
    void AddLines(int count) { lineCount_ += count; }

    const std::string& MessageName() const { return messageName_; }
    bool MatlabFormat() const { return matlab_; }
    double DeltaT() const { return dT_; }
    double TruthLatitude() const { return truthLatitude_; }
    double TruthLongitude() const { return truthLongitude_; }
    double TruthHeight() const { return truthHeight_; }
    FILE* GlonassFile() const { return glonassFile_; }

  private:
    std::string messageName_;
    bool matlab_ = false;
    double windowStart_ = 0.0;
    double windowEnd_ = 999999.0;
    double interval_ = 0.0;
    double lastAccepted_ = -1.0;
    double dT_ = 0.0;
    double truthLatitude_ = 0.0;
    double truthLongitude_ = 0.0;
    double truthHeight_ = 0.0;
    int lineCount_ = 0;
    FILE* glonassFile_ = nullptr;
    const DumpPrnFilter* prnFilter_ = nullptr;
};
