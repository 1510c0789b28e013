/*
 * Handles the RINEX inputs of the check. One function copies every Kepler and GLONASS record read
 * from a navigation file into the sky. The other looks at a file's first bytes to tell a RINEX
 * observation file from a receiver log.
 */
#include "quality/QualityRinexInput.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "quality/QualitySky.h"
#include "rinexread/RinexNavigationReader.h"

namespace {

constexpr size_t kFirstLineBytes = 82;  // 80 characters, CR and LF

}  // namespace

bool AddRinexNavigation(const std::string& path, QualitySky& sky, std::string& error) {
    RinexNavigationData data;
    if (!ReadRinexNavigation(path, data, error)) return false;
    for (const RinexNavigationData::Kepler& kepler : data.kepler)
        sky.AddKepler({kepler.system, kepler.prn}, kepler.record);
    for (const RinexNavigationData::Glonass& glonass : data.glonass)
        sky.AddGlonass(glonass.slot, glonass.referenceGpsSeconds, glonass.record);
    return true;
}

bool LooksLikeRinexObservation(const std::string& path) {
    const std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) return false;
    // The extra zeroed byte is padding, and the string below is built only from the bytes read, so
    // a short file works too.
    char line[kFirstLineBytes + 1] = {};
    const size_t length = std::fread(line, 1, kFirstLineBytes, file.get());
    // These are gzip's two leading bytes, and a compressed file is taken as RINEX without looking
    // inside it.
    if (length >= 2 && uint8_t(line[0]) == 0x1f && uint8_t(line[1]) == 0x8b) return true;
    const std::string first(line, length);
    // Either header label may appear anywhere within the first 82 bytes.
    return first.find("RINEX VERSION / TYPE") != std::string::npos ||
           first.find("CRINEX VERS") != std::string::npos;
}
