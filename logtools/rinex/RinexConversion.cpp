#include "logtools/rinex/RinexConversion.h"

#include <ctime>
#include <memory>
#include <numbers>

#include "logtools/rinex/RinexControl.h"
#include "logtools/rinex/RinexEngine.h"
#include "logtools/rinex/RinexFileName.h"
#include "logtools/rinex/RinexOutputPath.h"
#include "logtools/rinex/RinexReporter.h"
#include "logtools/rinex/RinexTime.h"
#include "message/TextHelpers.h"
#include "message/Units.h"

namespace {

constexpr size_t kAntennaTypeLength = 20;

// Header texts go into fixed columns: anything but printable ASCII becomes '_'.
std::string PrintableText(const std::string& text, size_t maxLength) {
    std::string out = text.substr(0, maxLength);
    for (char& c : out) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte > 0x7E) c = '_';
    }
    return out;
}

// "mm/dd/yy hh:mm:ss" in local time and two blanks.
std::string LocalDateText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char text[32] = {};
    if (localtime_r(&now, &local) == nullptr ||
        std::strftime(text, sizeof text, "%m/%d/%y %H:%M:%S", &local) == 0) {
        return std::string();
    }
    return std::string(text) + "  ";
}

void ToCalendar(RinexObsTime& time) { RinexGpsToCalendar(time.week, time.seconds, time.calendar); }

bool AnySatelliteObserved(const RinexHeaderInfo& header) {
    for (int system = 0; system < kRinexSystemCount; ++system) {
        if (!header.Observed(system).empty()) return true;
    }
    return false;
}

// True when the log holds an ephemeris of a system whose records the format takes.
bool HasEphemerisFor(const RinexNavFormat& format, const RinexHeaderInfo& header) {
    for (int system = 0; system < kRinexSystemCount; ++system) {
        const std::set<int>* ephemeris = header.Ephemeris(system);
        if (format.Takes(system) && ephemeris != nullptr && !ephemeris->empty()) return true;
    }
    return false;
}

int ResultOfFailedOutput(RinexOutput which) {
    switch (which) {
        case RinexOutput::kObs:
            return RINEX_RESULT_OBS_FILE_ERROR;
        case RinexOutput::kGpsNav:
            return RINEX_RESULT_NAV_FILE_ERROR;
        case RinexOutput::kGlonassNav:
            return RINEX_RESULT_GLONASS_FILE_ERROR;
    }
    return RINEX_RESULT_OBS_FILE_ERROR;
}

}  // namespace

RinexConversion::RinexConversion(const RinexJobParams& params, RinexReporter& reporter,
                                 const RinexControl& control)
    : params_(params),
      policy_(params.program),
      reporter_(reporter),
      control_(control),
      input_(params.input),
      blockReader_(&reporter, &control) {
    inputBuffer_.Attach(input_.get());
}

int RinexConversion::Run() {
    try {
        const int result = Convert();
        CloseFiles();
        return result == RINEX_RESULT_COMPLETED ? FinalResult() : result;
    } catch (const RinexCancelled&) {
        CloseFiles();
        return RINEX_RESULT_CANCELLED;
    }
}

void RinexConversion::CloseFiles() {
    if (FILE* obs = files_.Get(RinexOutput::kObs); obs != nullptr && !formats_.obs->Finish(obs))
        files_.MarkFailed(RinexOutput::kObs);
    for (const RinexNavFile& nav : formats_.nav) {
        if (FILE* file = files_.Get(nav.output); file != nullptr && !nav.format->Finish(file))
            files_.MarkFailed(nav.output);
    }
    files_.Close();
}

int RinexConversion::Convert() {
    if (!input_) return RINEX_RESULT_SCREEN_VALUES;
    SetRinexDefaults();
    TakeJob();

    RewindInput();
    const LogPasses passes = DetectLogPasses();
    RewindInput();
    if (!(this->*passes.scanHeader)()) {
        ReportNoFiles(policy_->NoHeaderStatus(params_.inputTitle));
        return RINEX_RESULT_NO_HEADER;
    }
    if (!AnySatelliteObserved(header_)) {
        ReportNoFiles(policy_->NoObservationsStatus(params_.inputTitle));
        return RINEX_RESULT_NO_OBSERVATIONS;
    }
    if (header_.leapSeconds == -1) {
        ReportNoFiles(policy_->NoLeapSecondsStatus());
        return RINEX_RESULT_NO_LEAP_SECONDS;
    }
    reporter_.LeapSeconds(FormatString("%d", header_.leapSeconds));

    ToCalendar(header_.firstObs);
    ToCalendar(header_.lastObs);
    if (const int failure = CreateFiles(); failure != 0) return failure;

    RewindInput();
    (this->*passes.writeData)();
    return RINEX_RESULT_COMPLETED;
}

RinexConversion::LogPasses RinexConversion::DetectLogPasses() {
    if (policy_->DetectFramedLog(input_.get(), glonassChannels_, control_))
        return {&RinexConversion::ScanLogHeader, &RinexConversion::ConvertLogData};
    return {&RinexConversion::ScanGlassbrookHeader, &RinexConversion::ProcessGlassbrookData};
}

void RinexConversion::ReportNoFiles(const std::string& status) {
    if (!status.empty()) reporter_.Status(status);
}

void RinexConversion::SetRinexDefaults() {
    header_ = RinexHeaderInfo{};
    header_.version = 2.11;
    header_.program = FormatString("RINEX Version %s", policy_->EngineVersion());
    header_.runBy = "KORVEX Technology";
    header_.comment.clear();
    header_.observer.assign(1, ' ');
    header_.agency = "KORVEX Technology";
    header_.receiverNumber = "1001";
    header_.receiverType = "M640";
    header_.receiverVersion = "1_80";
    header_.antennaNumber = "101";
    header_.latitude = params_.defaultLatitude * kRadiansPerDegree;
    header_.longitude = params_.defaultLongitude * kRadiansPerDegree;
    header_.height = params_.defaultHeight;
    MarkerPositionToEcef(header_);
    header_.positionKnown = false;
    header_.ionoUtcKnown = false;
    header_.wavelengthFactorL1 = 1;
    header_.wavelengthFactorL2 = 1;
    header_.leapSeconds = -1;
    header_.glonassTauC = 0.0;
}

void RinexConversion::TakeJob() {
    header_.markerName = PrintableText(params_.markerName, kRinexMarkerNameLength);
    header_.antennaDeltaH = params_.antennaHeight;
    header_.antennaDeltaE = 0.0;
    header_.antennaDeltaN = 0.0;
    header_.version = params_.rinex211 ? 2.11 : 2.10;
    header_.antennaType = params_.useDefaultAntenna ? kRinexDefaultAntenna
                                                    : PrintableText(params_.antennaType, kAntennaTypeLength);
    if (params_.intervalSet && params_.interval > 0) {
        header_.intervalKnown = true;
        header_.interval = params_.interval;
    }
    header_.date = LocalDateText();
    obsOptions_.ephemerisOnly = params_.ephemerisOnly;
    obsOptions_.doppler = params_.doppler;
    formats_ = MakeRinexFormats(params_);

    if (params_.markerPositionSet) {
        header_.positionKnown =
            TakeApproxPosition(header_, DdmmssToRadians(params_.markerLatitude),
                               DdmmssToRadians(params_.markerLongitude), params_.markerHeight);
    }
}

int RinexConversion::CreateFiles() {
    const std::time_t created = std::time(nullptr);
    const auto compression = [&](RinexOutput which) {
        return RinexCompressionFor(which, params_.style, header_.program, created);
    };
    const std::string obsPath = MakeRinexOutputPath(params_, kRinexObsFile, header_);
    if (!files_.Create(RinexOutput::kObs, obsPath, compression(RinexOutput::kObs)))
        return RINEX_RESULT_OBS_FILE_ERROR;
    if (!formats_.obs->WriteHeader(files_.Get(RinexOutput::kObs), header_))
        files_.MarkFailed(RinexOutput::kObs);

    for (const RinexNavFile& nav : formats_.nav) {
        if (!HasEphemerisFor(*nav.format, header_)) continue;
        const std::string path = MakeRinexOutputPath(params_, nav.fileType, header_);
        if (!files_.Create(nav.output, path, compression(nav.output))) {
            if (nav.output == RinexOutput::kGlonassNav) {
                reporter_.Notice(FormatString("Unable to open Glonass Output File file:%s\n", path.c_str()));
            } else if (policy_->NoticesNavFileFailure()) {
                reporter_.Notice(FormatString("Unable to open Ephemeris file:%s\n", path.c_str()));
            }
            return ResultOfFailedOutput(nav.output);
        }
        if (!nav.format->WriteHeader(files_.Get(nav.output), header_)) files_.MarkFailed(nav.output);
    }
    return 0;
}

int RinexConversion::FinalResult() {
    RinexOutput failed;
    if (!files_.FirstFailure(failed)) return policy_->SuccessResult();
    if (!files_.CompressionFailure(failed).empty()) reporter_.Status(files_.CompressionFailure(failed));
    reporter_.Notice(FormatString("Unable to write file:%s\n", files_.Path(failed).c_str()));
    return ResultOfFailedOutput(failed);
}

int64_t RinexConversion::RewindInput() {
    FILE* log = input_.get();
    int64_t size = 0;
    if (fseeko(log, 0, SEEK_END) == 0) {
        const off_t end = ftello(log);
        if (end > 0) size = end;
    }
    rewind(log);
    return size;
}

int RinexConversion::ReportFileProgress(FILE* file, int64_t size, int last) {
    if (size <= 0) return 0;
    return ReportProgress(ftello(file), size, last);
}

int RinexConversion::ReportProgress(int64_t position, int64_t size, int last) {
    if (size <= 0) return 0;
    const int percent = static_cast<int>(static_cast<double>(position) / static_cast<double>(size) * 100.0);
    if (percent <= last) return last;
    reporter_.Progress(0, percent);
    control_.CheckPoint();
    return percent;
}

int ConvertLogToRinex(const RinexJobParams& params, RinexReporter& reporter, const RinexControl& control) {
    RinexConversion conversion(params, reporter, control);
    return conversion.Run();
}
