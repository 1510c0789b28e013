#pragma once

#include <string>
#include <string_view>

// Lines of a RINEX text one at a time, without their line ends. A line stays valid until the next
// call.
class RinexLineInput {
  public:
    virtual ~RinexLineInput() = default;
    // False at the end of the text or on a fault (Error() then says which).
    virtual bool Next(std::string_view& line) = 0;
    // The number of the last line given, counted in the file itself (1 for its first line).
    virtual long LineNumber() const = 0;
    virtual const std::string& Error() const = 0;
};
