#include "tests/support/rinex/RinexRunDate.h"

#include <zlib.h>

#include <sstream>

std::string WithoutRunDate(const std::string& text) {
    std::istringstream lines(text);
    std::string out;
    std::string line;
    while (std::getline(lines, line)) {
        if (line.find("PGM / RUN BY / DATE") != std::string::npos ||
            line.find("CRINEX PROG / DATE") != std::string::npos) {
            line = "(the program and the time the file was made)";
        }
        out += line + "\n";
    }
    return out;
}

std::string Gunzipped(const std::string& bytes) {
    z_stream stream{};
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) return {};
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = uInt(bytes.size());
    std::string text;
    char buffer[65536];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        text.append(buffer, sizeof buffer - stream.avail_out);
    }
    inflateEnd(&stream);
    return status == Z_STREAM_END ? text : std::string();
}
