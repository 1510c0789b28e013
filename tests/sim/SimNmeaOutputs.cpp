/*
 * Registers a fixed set of NMEA sentence outputs. Each row of kSentences pairs a command name with
 * a constant sentence body, and AddNmeaOutputs gives the catalog one function per row that returns
 * that body unchanged on every call, so a streamed sentence never varies from one output to the
 * next.
 */
#include "tests/sim/SimNmeaOutputs.h"

#include <string>

#include "tests/sim/SimOutputCatalog.h"

namespace {

// A command name without brackets, as the catalog keys it, and the sentence text between "$" and
// "*".
struct SentenceRow {
    const char* command;
    const char* body;
};

// Each row here becomes a streamable output under its command; a repeated command would leave only
// the later row, since AddSentence replaces.
constexpr SentenceRow kSentences[] = {
    {"NMEAALM", "GPALM,1,1,05,2250,00,6f1c,4e,17a3,fd5e,a10d1e,4f6c31,3a0a5f,2bd3b0,00e,000"},
    {"NMEAMLA", "GPMLA,1,1,08,1220,00,0d5e,1c,0ba2,00,0a3b,4c1d2e,5a21,1f2e3d,3a4b5c,1a2,0c3"},
    {"NMEADTM", "GPDTM,W84,,0.0,N,0.0,E,0.0,W84"},
    {"NMEAGBS", "GPGBS,120000.00,1.2,1.1,2.3,,,,"},
    {"NMEAGGA", "GNGGA,120000.00,4656.8800,N,00726.8440,E,1,11,0.9,560.0,M,49.5,M,,"},
    {"NMEAGLL", "GNGLL,4656.8800,N,00726.8440,E,120000.00,A,A"},
    {"NMEAGRS", "GPGRS,120000.00,0,0.3,-0.2,0.1,0.4,-0.1,,,,,,"},
    {"NMEAGSA", "GNGSA,A,3,05,12,29,,,,,,,,,,1.6,0.9,1.4"},
    {"NMEAGST", "GPGST,120000.00,1.5,1.2,1.1,0.0,1.2,1.1,2.3"},
    {"NMEAGSV", "GPGSV,1,1,03,05,60,045,46,12,25,300,35,29,10,170,32"},
    {"NMEAHDT", "GPHDT,123.4,T"},
    {"NMEARMC", "GNRMC,120000.00,A,4656.8800,N,00726.8440,E,0.0,0.0,141226,,,A"},
    {"NMEAROT", "GPROT,0.0,A"},
    {"NMEARRE", "GPRRE,3,05,0.4,12,-0.3,29,0.2,1.1,2.3"},
    {"NMEAVTG", "GNVTG,0.0,T,,M,0.0,N,0.0,K,A"},
    {"NMEAZDA", "GPZDA,120000.00,14,12,2026,00,00"},
    {"NMEAPQZTDTM", "PQZTDTM,W84,0.0,0.0,0.0"},
    {"NMEAPQZTGGA", "PQZTGGA,120000.00,4656.88001,N,00726.84402,E,1,11,0.9,560.012,M,49.5,M,,"},
    {"NMEAPQZTGST", "PQZTGST,120000.00,1.5,1.2,1.1,0.0"},
    {"NMEAPQZTMDE", "PQZTMDE,1,0,3"},
    {"NMEAPQZTSET", "PQZTSET,115200,1,0"},
};

}  // namespace

void AddNmeaOutputs(SimOutputCatalog& catalog) {
    for (const SentenceRow& row : kSentences) {
        // The lambda holds its own string copy, and each call returns a new string with the row's
        // body.
        const std::string body = row.body;
        catalog.AddSentence(row.command, [body] { return body; });
    }
}
