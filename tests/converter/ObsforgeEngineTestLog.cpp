#include "tests/converter/ObsforgeEngineTestLog.h"

#include "logtools/rinex/obsforge/ObsforgeRinexPolicy.h"
#include "message/GlonassChannelTable.h"
#include "tests/support/rinex/FixtureFrames.h"
#include "tests/support/FrameWriter.h"

namespace {

// Body sizes behind the satellite number.
constexpr int kGpsBodyBytes = 24 * 3;
constexpr int kGalileoBodyBytes = 20 * 4;
constexpr int kBeidouGeoBodyBytes = 40 * 4;  // numbers 1-5
constexpr int kBeidouBodyBytes = 27 * 4;

int BodyBytes(uint8_t type, uint8_t number) {
    switch (type) {
        case kEphemGalileo:
            return kGalileoBodyBytes;
        case kEphemBeidou:
            return number <= 5 ? kBeidouGeoBodyBytes : kBeidouBodyBytes;
        default:
            return kGpsBodyBytes;
    }
}

// The trailer of a form-0 "[PVT2B]": a signed byte and three doubles.
constexpr int kSecondPositionTrailerBytes = 25;

}  // namespace

PackedSatellite Satellite(uint8_t byte, std::initializer_list<uint16_t> words, uint32_t coarse) {
    PackedSatellite sat{byte, coarse, 0, {}};
    for (const uint16_t word : words) sat.signals.push_back({word, 0, PhaseDoppler(0, 0)});
    return sat;
}

uint16_t SignalWord(uint8_t form, unsigned band, unsigned code) {
    return form == kForm1 ? Form1Word(band, code) : ExtWord(band, code);
}

std::string PackedMeasFrame(uint16_t week, uint32_t towMs, uint8_t form,
                            const std::vector<PackedSatellite>& sats) {
    return BuildFrame("[MEAS1B]", {week, towMs, form, 0}, PackedPayload(sats));
}

std::string TypedEphemerisFrame(uint8_t type, uint8_t number, uint16_t week, uint32_t towMs) {
    if (type == kEphemGlonass) return GlonassEphemerisFrame(week, towMs, number);
    const std::string payload =
        std::string(1, char(type)) + char(number) + std::string(size_t(BodyBytes(type, number)), '\0');
    return BuildFrame("[EPHEM1B]", {week, towMs, 1, 0}, payload);
}

std::string GlonassAlmanacBody(int movedSlot, int channel) {
    PayloadBuilder p;
    for (int word = 0; word < 6; ++word) p.U32(0);  // time record: two strings
    for (int slot = 1; slot <= 24; ++slot) {
        const int k = slot == movedSlot ? channel : GlonassChannelTable::DefaultSlotChannel(slot);
        p.U32(uint32_t(slot) << 20).U32(0).U32(0);          // string with the slot number
        p.U32(0).U32(0).U32(uint32_t((k + 32) % 32) << 9);  // string with the channel
    }
    return p.Build();
}

std::string GlonassAlmanacFrame(int movedSlot, int channel, uint16_t week, uint32_t towMs) {
    return BuildFrame("[ALM1B]", {week, towMs, 0, 3},
                      std::string(1, '\3') + GlonassAlmanacBody(movedSlot, channel));
}

std::string GlonassLog(int channel) {
    std::string log = GpsAlmanacFrame(kTestWeek, 15) + GlonassAlmanacFrame(kGlonassSlot, channel);
    for (int i = 0; i < 4; ++i) {
        log += PackedMeasFrame(
            kTestWeek, EpochMs(i), kForm2,
            {Satellite(kGpsByte, {SignalWord(kForm2, 0, 0)}, 210000),
             Satellite(kGlonassByte, {SignalWord(kForm2, 0, 0), SignalWord(kForm2, 1, 0)}, 220000)});
    }
    return log;
}

std::string SecondPositionFrame(uint16_t week, uint32_t towMs, const EcefGeodeticPosition& position) {
    const std::string payload =
        BuildPositionPayload(position, 0x7) + std::string(kSecondPositionTrailerBytes, '\0');
    return BuildFrame("[PVT2B]", {week, towMs, 0, 0}, payload);
}

std::vector<PackedSatellite> SixSystemSatellites(uint8_t form) {
    auto word = [form](unsigned band, unsigned code) { return SignalWord(form, band, code); };
    std::vector<PackedSatellite> sats = {
        Satellite(kGpsByte, {word(0, 0), word(1, 1)}, 210000),  // C/A; P on L2
        Satellite(kGlonassByte, {word(0, 0)}, 220000),
    };
    if (form == kForm1) {
        sats.push_back(
            Satellite(kGalileoByte, {word(0, 0), word(2, 0), word(2, 1)}, 230000));  // types 0, 4, 5
    }
    sats.push_back(Satellite(kSbasByte, {word(0, 0)}, 240000));
    if (form == kForm2) {
        sats.push_back(
            Satellite(kBeidouByte, {word(0, 0), word(0, 1), word(1, 0), word(1, 1)}, 250000));  // 22-25
    }
    sats.push_back(Satellite(kQzssByte, {word(0, 0), word(1, 0)}, 260000));  // types 28 and 31
    return sats;
}

uint32_t EpochMs(int epoch) { return kTestDayMs + 1000u * uint32_t(epoch); }

std::string Ephemerides() {
    return TypedEphemerisFrame(kEphemGps, 3) + TypedEphemerisFrame(kEphemGlonass, 5) +
           TypedEphemerisFrame(kEphemGalileo, 9) + TypedEphemerisFrame(kEphemBeidou, 12) +
           TypedEphemerisFrame(kEphemQzss, 194);
}

std::string SixSystemEpochs(int count) {
    std::string log;
    for (int i = 0; i < count; ++i) {
        const uint8_t form = i % 2 == 0 ? kForm1 : kForm2;
        log += PackedMeasFrame(kTestWeek, EpochMs(i), form, SixSystemSatellites(form));
    }
    return log;
}

std::string SixSystemLog() {
    return GpsAlmanacFrame(kTestWeek, 15) + SecondPositionFrame(kTestWeek, kTestDayMs, kSite) +
           Ephemerides() + SixSystemEpochs(4);
}

RinexJobParams MakeObsforgeJob(const TempDirectory& dir, const std::string& log, const std::string& title) {
    RinexJobParams params = MakeJob(dir, log, title);
    params.program = ObsforgeRinexProgram();
    return params;
}
