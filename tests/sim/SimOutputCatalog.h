#pragma once
// The outputs a simulated receiver knows, by name without brackets: frame outputs, whose payload
// comes from a test payload builder, NMEA sentence outputs ("NMEAGGA"), whose body comes from a
// function, and text outputs ("OK", "BATSTAT"), which can be switched on and off and send the line
// of their source, if they have one, when asked for once. Not locked: its owner guards it.

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "tests/support/FrameWriter.h"

class SimOutputCatalog {
  public:
    using PayloadSource = std::function<std::string()>;
    // A whole reply line, CR LF included.
    using LineSource = std::function<std::string()>;

    // Adds or replaces a frame output; each frame carries this form in its header.
    void AddFrame(const std::string& name, uint8_t form, PayloadSource payload);
    // Adds or replaces a sentence output; body is the sentence between "$" and "*".
    void AddSentence(const std::string& name, PayloadSource body);
    void AddText(const std::string& name, LineSource line = {});

    bool Has(const std::string& name) const;
    bool IsFrame(const std::string& name) const;
    bool IsSentence(const std::string& name) const;
    // Frame and sentence outputs send something of their own, so they can stream.
    bool Streams(const std::string& name) const { return IsFrame(name) || IsSentence(name); }
    // "[NAME]" + header + payload with the row's form, or the sentence of a sentence output;
    // "" when name is neither.
    std::string BuildFrame(const std::string& name, FrameHeader header) const;
    // The line of a text output with a source; "" for any other name.
    std::string BuildText(const std::string& name) const;

  private:
    struct Row {
        uint8_t form = 0;
        PayloadSource payload;  // empty for a text output
        bool sentence = false;
        LineSource line;        // a text output's line, if it has one
    };
    std::map<std::string, Row> rows_;
};
