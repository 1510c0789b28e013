#pragma once
// The RINEX observation text of a Compact RINEX 1.0 (RINEX 2) or 3.0 (RINEX 3) file, restored
// line by line as it is read: each value from its differences of up to the order its arc began
// with, the epoch line and each satellite's flags from their changed characters.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rinexread/RinexLineInput.h"

class CompactRinexLines : public RinexLineInput {
  public:
    explicit CompactRinexLines(RinexLineInput& source) : source_(source) {}

    // firstLine: the compact file's "CRINEX VERS   / TYPE" line; reads the program line after it.
    bool Begin(std::string_view firstLine);
    // The version of the RINEX header inside; false when it does not go with the compact version.
    bool SetRinexVersion(double version);

    bool Next(std::string_view& line) override;
    long LineNumber() const override { return source_.LineNumber(); }
    const std::string& Error() const override { return error_; }

  private:
    // One value's series: values[0] the last value, values[i] its i-th difference.
    struct Series {
        int order = 0;
        int known = 0;
        int64_t values[10] = {};
    };
    struct Satellite {
        std::vector<Series> series;
        std::string flags;
        uint64_t lastEpoch = 0;
    };

    bool Fail(const std::string& reason);
    bool SourceLine(std::string_view& line, const char* where);
    void NoteTypes(std::string_view line);
    bool DecodeEpoch();
    bool DecodeSatellite(std::string_view id, Satellite& satellite, bool known);
    bool TakeToken(std::string_view token, Series& series, int64_t& value);
    std::string& Emit();
    Satellite* SatelliteOf(std::string_view id);
    int TypesOf(char system) const;

    RinexLineInput& source_;
    std::string error_;
    bool v3_ = false;
    bool inHeader_ = true;
    int types_[128] = {};  // number of observation types by system letter (RINEX 2: under ' ')
    char typesSystem_ = ' ';
    std::string epoch_;  // the last epoch line, satellites joined
    Series clock_;
    uint64_t epochIndex_ = 0;
    std::vector<Satellite> satellites_;  // by system letter and number
    std::vector<std::string> output_;
    size_t outputCount_ = 0;
    size_t outputNext_ = 0;
    std::vector<int64_t> values_;
    std::vector<bool> present_;
    std::string fields_;
};
