#pragma once
// The texts of the communication pane's lines: what names a received packet or a sent command,
// and the line with its byte count and time of day. All plain text.

#include <cstdint>
#include <optional>
#include <string>

#include "shell/TimeOfDay.h"

struct ReceiverUpdate;

class CommunicationLineText {
  public:
    // Byte count that leaves the count out of the line.
    static constexpr int16_t kNoByteCount = -1;

    // A framed message gives its name, an NMEA sentence its text up to the first comma, anything
    // else "DATA". nullopt for an NMEA sentence with no comma or a comma at its start: no line.
    static std::optional<std::string> ReceivedText(const ReceiverUpdate& packet);
    // The bracketed keyword of the sent bytes in upper case, or the whole text (line end
    // included) when the keyword has fewer than 3 characters.
    static std::string SentText(const char* bytes, size_t count);
    // "<text>, <count> bytes - hh:mm:ss", or "<text> - hh:mm:ss" for kNoByteCount.
    static std::string Line(const std::string& text, int16_t byteCount, const TimeOfDay& time);
};
