#pragma once
// The texts of a conversion dialog's option boxes, as typed, and the messages a check of them
// gives. The dialogs copy their boxes in, check or read them, and copy the rewritten texts back.

#include <string>
#include <vector>

struct RinexFormFields {
    std::string markerName;
    std::string antennaHeight;
    bool markerPosition = false;
    std::string latitudeDegrees, latitudeMinutes, latitudeSeconds;
    std::string longitudeDegrees, longitudeMinutes, longitudeSeconds;
    std::string height;
    bool startTime = false;
    std::string startWeek, startTow;
    bool endTime = false;
    std::string endWeek, endTow;
};

// A message box of a refused value: its text and caption (empty: the program's name).
struct RinexFormMessage {
    std::string text;
    std::string caption;
};
using RinexFormMessages = std::vector<RinexFormMessage>;
