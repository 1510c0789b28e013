/*
 * Helpers shared by the reader tests: one reads a whole observation file through
 * RinexObservationReader into a plain struct, and one compares two epoch lists value by value and
 * returns the first mismatch as text. The rest build inputs for the reader: a zlib gzip copy of
 * given bytes, LF-joined text, and RINEX 2 observation-type header lines. ReadObservationFile
 * keeps either Open's error or the reader's final Error, so a test can check both a clean end and
 * the place where a damaged file stopped. FindSignal picks one signal out of an epoch by system,
 * number and code.
 */
#include "tests/rinexread/ObservationFiles.h"

#include <zlib.h>

#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "tests/logtools/rinex/RinexTextLines.h"

ObservationFileContents ReadObservationFile(const std::string& path) {
    ObservationFileContents contents;
    // When Open fails it fills contents.error and returns null; opened then stays false and epochs
    // stays empty, which tells an unopenable file apart from one that fails part-way.
    std::unique_ptr<RinexObservationReader> reader = RinexObservationReader::Open(path, contents.error);
    if (!reader) return contents;
    contents.opened = true;
    contents.header = reader->Header();
    // The same epoch object is reused on each pass, and push_back copies it before the next Next
    // overwrites it.
    RinexObservationEpoch epoch;
    while (reader->Next(epoch)) contents.epochs.push_back(epoch);
    // Taken after the loop, so an empty string means Next stopped at the file's end, not on a
    // fault; epochs read before a fault are kept either way.
    contents.error = reader->Error();
    return contents;
}

namespace {

std::string Optional(const std::optional<double>& value) {
    // Writing "none" keeps an absent value distinct from any number in the mismatch message.
    if (!value) return "none";
    char text[40];
    std::snprintf(text, sizeof text, "%.6f", *value);
    return text;
}

std::string Describe(const RinexObservedSignal& s) {
    std::ostringstream out;
    out << s.system << s.prn << ' ' << s.code << " range " << Optional(s.pseudorangeM) << " phase "
        << Optional(s.phaseCycles) << " doppler " << Optional(s.dopplerHz) << " cn0 " << Optional(s.cn0DbHz)
        << " lli " << s.lli << " strength " << s.strength;
    return out.str();
}

}  // namespace

std::string EpochDifference(const std::vector<RinexObservationEpoch>& want,
                            const std::vector<RinexObservationEpoch>& got) {
    // The shared prefix is compared first, so a value mismatch is reported ahead of a count
    // difference: with 5 wanted and 3 got, and epoch 1 different, the result is "epoch 1: ..."
    // rather than "5 epochs against 3".
    for (size_t e = 0; e < want.size() && e < got.size(); ++e) {
        const RinexObservationEpoch& a = want[e];
        const RinexObservationEpoch& b = got[e];
        const std::string where = "epoch " + std::to_string(e) + ": ";
        if (a.gpsSeconds != b.gpsSeconds || a.flag != b.flag || a.clockOffsetS != b.clockOffsetS)
            return where + "time, flag or clock offset differ";
        if (a.signals.size() != b.signals.size())
            return where + std::to_string(a.signals.size()) + " signals against " + std::to_string(b.signals.size());
        for (size_t i = 0; i < a.signals.size(); ++i) {
            const RinexObservedSignal& x = a.signals[i];
            const RinexObservedSignal& y = b.signals[i];
            // Every comparison is exact, including on doubles; the codes are compared by their
            // characters through string_view.
            const bool same = x.system == y.system && x.prn == y.prn && std::string_view(x.code) == y.code &&
                              x.pseudorangeM == y.pseudorangeM && x.phaseCycles == y.phaseCycles &&
                              x.dopplerHz == y.dopplerHz && x.cn0DbHz == y.cn0DbHz && x.lli == y.lli &&
                              x.strength == y.strength;
            if (!same)
                return where + Describe(a.signals[i]) + " against " + Describe(b.signals[i]);
        }
    }
    // Reached only when every shared epoch matched.
    if (want.size() != got.size())
        return std::to_string(want.size()) + " epochs against " + std::to_string(got.size());
    return "";
}

std::string WriteGzipped(const TempDirectory& dir, const std::string& name, const std::string& bytes) {
    const std::string path = dir.PathOf(name);
    // "wb6" opens for binary writing at zlib compression level 6.
    gzFile file = gzopen(path.c_str(), "wb6");
    if (file == nullptr) throw std::runtime_error("cannot write " + path);
    // gzwrite returns 0 both on error and for zero bytes, so empty input skips the call and still
    // counts as fully written.
    const int written = bytes.empty() ? 0 : gzwrite(file, bytes.data(), unsigned(bytes.size()));
    // gzclose flushes the compressed stream, so its result is checked as well as the byte count;
    // either failure throws with the path.
    if (gzclose(file) != Z_OK || written != int(bytes.size())) throw std::runtime_error("cannot write " + path);
    return path;
}

const RinexObservedSignal* FindSignal(const RinexObservationEpoch& epoch, char system, int prn, const char* code) {
    for (const RinexObservedSignal& signal : epoch.signals) {
        // Converting the code to std::string compares it by content with the C string; the first
        // match is returned.
        if (signal.system == system && signal.prn == prn && std::string(signal.code) == code) return &signal;
    }
    return nullptr;
}

std::string JoinedLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

std::vector<std::string> Rinex2TypeLines(const std::vector<std::string>& types) {
    std::vector<std::string> lines;
    // Nine types per line: 11 types give two lines, the first opening with the count "    11" and
    // holding 9 types, the second opening with six blanks and holding 2.
    for (size_t first = 0; first < types.size(); first += 9) {
        char count[8];
        // %6d right-aligns the total count in the first six columns; only the first line carries
        // it.
        std::snprintf(count, sizeof count, "%6d", int(types.size()));
        std::string data = first == 0 ? count : std::string(6, ' ');
        // Four spaces before each type make a six-column field for two-character types.
        for (size_t i = first; i < types.size() && i < first + 9; ++i) data += "    " + types[i];
        lines.push_back(RinexLabelledLine(data, "# / TYPES OF OBSERV"));
    }
    return lines;
}
