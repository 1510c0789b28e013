#pragma once
// The line the raw-data view shows for one packet: its text, its bytes in hexadecimal or, in the
// NMEA mode, only NMEA sentences. Everything shown comes from the packet's bytes and length.

#include <cstddef>
#include <string>

class RawDataFormatter {
  public:
    enum class Mode { Ascii, Hex, Nmea };

    // The text to append for a packet of the type, name and bytes, ending in CR LF; "" when the
    // mode shows nothing for it.
    static std::string Format(Mode mode, int type, const std::string& name, const char* data, size_t length);

  private:
    static std::string FormatAscii(int type, const std::string& name, const char* data, size_t length);
    static std::string FormatHex(int type, const std::string& name, const char* data, size_t length);
};
