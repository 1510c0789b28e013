#pragma once
// One row of a position pane: a label and its value with the value's suffix, and optionally a
// second label/value pair beside it.

#include <string>

struct PvtPaneRow {
    std::string label;
    std::string value;
    std::string suffix;
    bool raisedSuffix = false;  // drawn small and raised, as a degree mark
    bool statusLamp = false;    // a status lamp follows the value
    std::string secondLabel;
    std::string secondValue;
    std::string secondSuffix;
};
