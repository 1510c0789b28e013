/*
 * Reads a framed receiver log in two passes for the quality check. Open finds the log's framing
 * through the program policy, fills the GLONASS channel table and builds the measurement decoder
 * and the epoch filter, and it must succeed before any other call. ReadEphemerides then scans
 * every frame once. It passes GPS, QZSS and GLONASS ephemerides to the sky, keeps the first valid
 * position fix and rewinds the file. Next then decodes measurement frames into the shared view,
 * feeds every decoded frame to the phase memory and hands only the epochs the filter accepts to
 * TakeEpoch, which writes them as RINEX signals with loss-of-lock flags.
 */
#include "quality/QualityLogInput.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "logtools/rinex/LogFrameReader.h"
#include "logtools/rinex/RinexControl.h"
#include "logtools/rinex/RinexEngine.h"
#include "logtools/rinex/RinexNavWriter.h"
#include "logtools/rinex/RinexProgramPolicy.h"
#include "logtools/rinex/obsforge/ObsforgeRinexPolicy.h"
#include "message/BroadcastOrbit.h"
#include "message/CZephEPHEM1B.h"
#include "message/CZephMEAS1B.h"
#include "message/CZephPVT1B.h"
#include "message/GnssSignalTable.h"
#include "message/GpsLeapSeconds.h"
#include "message/GpsTime.h"
#include "quality/QualitySky.h"

namespace {

// TakeEpoch picks a letter from this array by key.system, so the order has to follow the system
// numbering.
constexpr char kSystemLetters[kRinexSystemCount] = {'G', 'R', 'S', 'C', 'E', 'J'};
// Frames between two looks at the stop hook.
constexpr int kStopCheckFrames = 4096;

// A frame matches when its first bytes equal the decoder's frame name. A frame shorter than the
// name never matches, so memcmp never reads past the frame: a 6-character name and a 4-byte frame
// give false.
bool IsFrameOf(const CZephMessageBase& decoder, const char* frame, int length) {
    const size_t nameLength = std::strlen(decoder.GetFrameName());
    return size_t(length) >= nameLength && std::memcmp(frame, decoder.GetFrameName(), nameLength) == 0;
}

}  // namespace

// Resetting or destroying the file handle closes it with fclose, and every read goes through this
// one program policy.
QualityLogInput::QualityLogInput() : program_(ObsforgeRinexProgram()), file_(nullptr, std::fclose) {}

QualityLogInput::~QualityLogInput() = default;

bool QualityLogInput::Open(const std::string& path, std::string& error) {
    // fopen can succeed on a directory, so the stat check below rejects that case before any frame
    // is read.
    file_.reset(std::fopen(path.c_str(), "rb"));
    struct stat status {};
    if (!file_ || fstat(fileno(file_.get()), &status) != 0 || S_ISDIR(status.st_mode)) {
        error = "cannot read " + path + ": " + std::strerror(file_ ? EISDIR : errno);
        file_.reset();
        return false;
    }
    // Fraction divides the read position by this size.
    size_ = status.st_size;
    RinexControl control;
    // Detection reads from the file and fills channels_, and the measurement decoder built next is
    // given that table.
    if (!program_->DetectFramedLog(file_.get(), channels_, control)) {
        error = path + " is neither a receiver log with measurements nor a RINEX observation file";
        return false;
    }
    meas_ = program_->Messages().MakeMeasurements(channels_);
    // job_ is left default-constructed in this class, so the filter works with the default job
    // settings.
    filter_ = std::make_unique<RinexEpochFilter>(job_);
    return true;
}

bool QualityLogInput::ReadEphemerides(QualitySky& sky, const std::function<bool()>& stop,
                                      std::string& error) {
    // Starts from the first byte, wherever detection left the read position.
    std::rewind(file_.get());
    const RinexMessageSet& messages = program_->Messages();
    const std::unique_ptr<CZephEPHEM1B> ephemeris = messages.MakeEphemeris();
    const std::unique_ptr<CZephPVT1B> pvt = messages.MakePosition();
    std::vector<char> frame(kLogFrameBufferSize);
    for (long frames = 0;; ++frames) {
        // The hook is asked on frame 0 and then once every kStopCheckFrames frames, so a stop
        // request can wait up to 4096 frames.
        if (frames % kStopCheckFrames == 0 && stop && stop()) {
            error = "stopped";
            return false;
        }
        const int length =
            ReadLogFrame(file_.get(), frame.data(), kLogFrameBufferSize, program_->FrameNaming(), nullptr);
        // Zero means end of file. A negative length is a frame that could not be read, and it is
        // skipped without ending the pass.
        if (length == 0) break;
        if (length < 0) continue;
        const char* data = frame.data();
        // Only the first valid fix is kept. Once fix_ is set this test is skipped. Before that, a
        // position frame that fails to decode or has no valid navigation is still consumed here.
        if (!fix_ && IsFrameOf(*pvt, data, length)) {
            if (pvt->Decode(data, length) && pvt->IsNavValid())
                fix_ = Wgs84::ToEcef({pvt->GetLatitude(), pvt->GetLongitude(), pvt->GetHeight()});
            continue;
        }
        if (!IsFrameOf(*ephemeris, data, length) || !ephemeris->Decode(data, length)) continue;
        const int type = ephemeris->GetEphemerisType();
        const int svid = ephemeris->GetSVID();
        if (type == kRinexConstGlonass) {
            GlnEphemerisRecord record;
            ephemeris->GetGLNEphemeris(&record);
            // The frame's week goes through the program's week rule. The time of week in ms is
            // wrapped to one week (604801000 ms becomes 1000 ms), and with that week it picks the
            // leap seconds that turn the record's time into GPS seconds.
            record.week = uint16_t(program_->FrameWeek(record.week));
            const GpsTime time{int32_t(ephemeris->GetTowMs() % kGpsMsPerWeek), record.week};
            const double reference = BroadcastOrbit::GlonassReferenceTime(record, GpsLeapSecondsAt(time));
            sky.AddGlonass(svid, reference, record);
        } else if ((type == kRinexConstGps && svid >= 1 && svid <= 32) || type == kRinexConstQzss) {
            GpsEphemerisRecord record;
            UnpackEphemFromMessage(*ephemeris, record, ephemeris->GetTowMs() / 1000.0, *program_);
            const bool qzss = type == kRinexConstQzss;
            sky.AddKepler({qzss ? 'J' : 'G', qzss ? RinexQzssNumber(svid) : svid}, record);
        }
    }
    // ReadLogFrame's zero can also come from a failed read; ferror tells the two apart.
    if (std::ferror(file_.get()) != 0) {
        error = "cannot read the log: " + std::string(std::strerror(errno));
        return false;
    }
    // Rewound again so that Next starts at the first frame.
    std::rewind(file_.get());
    return true;
}

// Loops until an epoch is accepted, and skips frames that ReadFromFile rejects with any other
// nonzero code. At end of file, error is set only if the stream failed, so an empty error means
// the log ended.
bool QualityLogInput::Next(RinexObservationEpoch& epoch, std::string& error) {
    for (;;) {
        const int result = meas_->ReadFromFile(file_.get(), -1);
        if (result == kReadFrameEndOfFile) {
            if (std::ferror(file_.get()) != 0)
                error = "cannot read the log: " + std::string(std::strerror(errno));
            return false;
        }
        if (result != 0) continue;
        // measurements_ carries signals across frames, and view_ is rebuilt from it on each frame.
        BuildEpochFromMeas(*meas_, measurements_, false, view_, *program_, true);
        // Observe runs before the filter, so the phase memory also sees epochs that the filter
        // drops.
        phases_.Observe(view_);
        if (filter_->Check(view_.week, view_.seconds, view_.hasObservations) != EpochVerdict::kAccept)
            continue;
        TakeEpoch(epoch);
        return true;
    }
}

void QualityLogInput::TakeEpoch(RinexObservationEpoch& epoch) {
    // Week and time of week become GPS seconds: week 1300 at 3600 s gives 1300 × 604800 + 3600 =
    // 786243600 s.
    epoch.gpsSeconds = view_.week * 604800.0 + view_.seconds;
    epoch.flag = 0;
    epoch.clockOffsetS.reset();
    epoch.signals.clear();
    // The conversion's loss-of-lock rule, with the step from the last epoch as the interval: a
    // counter that moved since the phase's last epoch, when that was the last epoch.
    const double now = view_.seconds;
    // TakeEpoch runs only for accepted epochs, so the step spans consecutive returned epochs. The
    // first epoch has no predecessor and gets a step of 0.
    const double step = previousSeconds_ ? GetTowDifference(*previousSeconds_, now) : 0.0;
    previousSeconds_ = now;
    for (const auto& [key, sat] : view_.satellites) {
        const int slots = GnssSignalSlotCount(key.system);
        for (int slot = 0; slot < slots; ++slot) {
            const SignalMeasurement* value = sat.bySlot[slot];
            const bool phase = value != nullptr && value->carrierPhaseCycles.has_value();
            // Called for every slot, empty ones included, so the memory also learns when a phase
            // is absent. The slip counter is passed only when a phase exists.
            const int lost =
                phases_.LossOfLock(key, slot, phase, phase ? uint8_t(value->slipCount) : 0, now, step);
            if (value == nullptr) continue;
            RinexObservedSignal signal;
            signal.system = kSystemLetters[key.system];
            signal.prn = key.number;
            const char* code = GnssSignalCodeAt(key.system, slot);
            signal.code[0] = code[0];
            signal.code[1] = code[1];
            signal.pseudorangeM = value->pseudorangeM;
            signal.phaseCycles = value->carrierPhaseCycles;
            signal.dopplerHz = value->dopplerHz;
            signal.cn0DbHz = value->cn0DbHz;
            // The value 2 marks low phase quality on top of the loss-of-lock bits: lost = 1 with
            // low quality gives 3.
            signal.lli = lost | (phase && value->phaseQualityLow ? 2 : 0);
            epoch.signals.push_back(signal);
        }
    }
}

double QualityLogInput::Fraction() const {
    // Gives 1 when no file is open or its size is not positive. A failed ftell (-1) or position 0
    // gives 0, and the ratio is capped at 1: 250 of 1000 bytes gives 0.25.
    if (!file_ || size_ <= 0) return 1.0;
    const long position = std::ftell(file_.get());
    return position <= 0 ? 0.0 : std::min(1.0, double(position) / double(size_));
}
