#include "logtools/rinex/RinexConversion.h"
#include "logtools/rinex/RinexEngine.h"
#include "logtools/rinex/RinexEpochFilter.h"
#include "logtools/rinex/RinexNavWriter.h"
#include "logtools/rinex/RinexTime.h"

namespace {

// One good block of the log: its id as read and its payload.
struct GlassbrookBlock {
    uint8_t buffer[kGlassbrookBlockSize] = {};
    uint8_t Id() const { return GlassbrookBaseId(buffer[0]); }
    const uint8_t* Payload() const { return buffer + kGlassbrookPayloadOffset; }
    int PayloadSize() const { return GlassbrookPayloadSize(buffer); }
};

}  // namespace

bool RinexConversion::DecodeMeasBlock(const uint8_t* block) {
    if (!DecodeGlassbrookMeasBlock(block + kGlassbrookPayloadOffset, GlassbrookPayloadSize(block),
                                   measurements_)) {
        return false;
    }
    BuildEpochFromBlockMeasurements(measurements_, params_.rinex211, view_, *policy_);
    // No phase is remembered from one block to the next.
    phases_.ForgetAll();
    phases_.Observe(view_);
    return true;
}

bool RinexConversion::ScanGlassbrookHeader() {
    FILE* log = input_.get();
    RewindInput();
    GlassbrookBlock block;
    RinexEpochFilter filter(params_);
    for (;;) {
        const int read = blockReader_.ReadGlassbrookBlock(log, block.buffer);
        if (read == kGlassbrookEndOfFile) break;
        if (read != kGlassbrookGoodBlock) continue;
        const uint8_t id = block.Id();
        if (id == kGlassbrookEphemeris) {
            int prn = 0;
            GpsEphemerisRecord record;
            if (UnpackGlassbrookEphemeris(block.Payload(), block.PayloadSize(), prn, record, *policy_)) {
                header_.gpsEphemeris.insert(prn);
            }
        } else if (id == kGlassbrookIonoUtc) {
            if (!header_.ionoUtcKnown) DecodeGlassbrookIonoUtc(block.Payload(), block.PayloadSize(), header_);
        } else if (id == kGlassbrookPosition || id == kGlassbrookPositionFixed) {
            if (header_.positionKnown) continue;
            double latitude = 0.0, longitude = 0.0, height = 0.0;
            if (DecodeGlassbrookPosition(id, block.Payload(), block.PayloadSize(), latitude, longitude,
                                         height)) {
                header_.positionKnown = TakeApproxPosition(header_, latitude, longitude, height);
            }
        } else if (id == kGlassbrookMeasurements) {
            if (!DecodeMeasBlock(block.buffer)) continue;
            const EpochVerdict verdict = filter.Check(view_.week, view_.seconds, view_.hasObservations);
            if (verdict == EpochVerdict::kEndOfPass) break;
            if (verdict == EpochVerdict::kAccept) NoteHeaderEpoch(filter);
        }
    }
    return std::ferror(log) == 0;
}

void RinexConversion::ProcessGlassbrookData() {
    FILE* log = input_.get();
    RewindInput();
    GlassbrookBlock block;
    RinexEpochFilter filter(params_);
    for (;;) {
        const int read = blockReader_.ReadGlassbrookBlock(log, block.buffer);
        if (read == kGlassbrookEndOfFile) break;
        if (read != kGlassbrookGoodBlock) continue;
        const uint8_t id = block.Id();
        if (id == kGlassbrookEphemeris && formats_.NavFileOf(kRinexGps) != nullptr) {
            int prn = 0;
            GpsEphemerisRecord record;
            if (UnpackGlassbrookEphemeris(block.Payload(), block.PayloadSize(), prn, record, *policy_)) {
                WriteNavRecord({SatelliteKey{uint8_t(prn), kRinexGps}, &record, nullptr});
            }
        } else if (id == kGlassbrookMeasurements) {
            if (!DecodeMeasBlock(block.buffer)) continue;
            const EpochVerdict verdict = filter.Check(view_.week, view_.seconds, view_.hasObservations);
            if (verdict == EpochVerdict::kEndOfPass) break;
            if (verdict == EpochVerdict::kAccept) WriteEpoch();
        }
    }
}
