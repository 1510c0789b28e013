#pragma once
// The outputs a simulated receiver knows, by name without brackets: frame outputs, whose payload
// comes from a test payload builder, and text outputs ("OK", "BATSTAT"), which can be switched
// on and off but send nothing of their own. Not locked: its owner guards it.

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "tests/support/FrameWriter.h"

class SimOutputCatalog {
  public:
    using PayloadSource = std::function<std::string()>;

    // Adds or replaces a frame output; each frame carries this form in its header.
    void AddFrame(const std::string& name, uint8_t form, PayloadSource payload);
    void AddText(const std::string& name);

    bool Has(const std::string& name) const;
    bool IsFrame(const std::string& name) const;
    // "[NAME]" + header + payload with the row's form, "" when name is no frame output.
    std::string BuildFrame(const std::string& name, FrameHeader header) const;

  private:
    struct Row {
        uint8_t form = 0;
        PayloadSource payload;  // empty for a text output
    };
    std::map<std::string, Row> rows_;
};
