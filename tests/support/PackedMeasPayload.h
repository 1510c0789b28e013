#pragma once
// Payloads of the measurement frames: the packed forms (per satellite a number byte and a range
// word, per signal a signal word, a fine range and a phase/range-rate word) and the legacy form 0
// (records of 15 bytes with unscaled values).

#include <cstdint>
#include <string>
#include <vector>

struct PackedSignal {
    uint16_t word = 0;
    uint16_t fine = 0;
    uint32_t phaseDoppler = 0;
};

struct PackedSatellite {
    uint8_t number = 0;
    uint32_t coarseRange = 0;    // 19-bit field, 100 m
    uint32_t coarseDoppler = 0;  // 9-bit field as sent
    std::vector<PackedSignal> signals;
};

// Extended signal word (form 2 and later, every "[MEAS3B]").
uint16_t ExtWord(unsigned freq, unsigned code, unsigned cn0 = 40, unsigned slip = 0, unsigned halfCyc = 0,
                 unsigned cpQual = 0);

// Form-1 signal word: 3-bit frequency and code.
uint16_t Form1Word(unsigned freq, unsigned code, unsigned cn0 = 40, unsigned slip = 0);

// The 20-bit phase field and 12-bit range-rate field in one word.
uint32_t PhaseDoppler(uint32_t phaseField, uint32_t dopplerField);

std::string PackedPayload(const std::vector<PackedSatellite>& sats);

// A signal with range coarse x 100 m, zero fine range, phase and Doppler.
PackedSatellite OneSignal(uint8_t number, uint16_t word, uint32_t coarse = 100000);

struct LegacyMeasRecord {
    uint8_t flags, channel, prn, type, costas, cn0, slip;
    uint32_t range;
    int32_t phase;
};

// Form 0: the record count, the time slew and the records.
std::string LegacyMeasPayload(uint32_t timeSlew, const std::vector<LegacyMeasRecord>& records);

// A measurement frame of the name ("[MEAS1B]", "[MEAS3B]", ...) and form as the message tests send
// it: week 2250, 345600000 ms.
std::string MeasTestFrame(const char* name, uint8_t form, const std::string& payload);
