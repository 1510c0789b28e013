#include "logtools/rinex/RinexConversion.h"

#include <ctime>
#include <memory>
#include <numbers>

#include "logtools/rinex/RinexControl.h"
#include "logtools/rinex/RinexEngine.h"
#include "logtools/rinex/RinexNavWriter.h"
#include "logtools/rinex/RinexReporter.h"
#include "logtools/rinex/RinexTime.h"
#include "message/CZephMEAS1B.h"
#include "message/TextHelpers.h"
#include "message/Units.h"

namespace {

constexpr size_t kAntennaTypeLength = 20;
constexpr const char* kNoValidFiles = "No valid files can be generated.";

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
      reporter_(reporter),
      control_(control),
      input_(params.input),
      blockReader_(&reporter, &control) {
    inputBuffer_.Attach(input_.get());
}

int RinexConversion::Run() {
    try {
        const int result = Convert();
        files_.FinishAndClose();
        return result == RINEX_RESULT_COMPLETED ? FinalResult() : result;
    } catch (const RinexCancelled&) {
        files_.FinishAndClose();
        return RINEX_RESULT_CANCELLED;
    }
}

int RinexConversion::Convert() {
    if (!input_) return RINEX_RESULT_SCREEN_VALUES;
    SetRinexDefaults();
    TakeJob();

    RewindInput();
    const bool framed = DetectFramedLog();
    RewindInput();
    const bool scanned = framed ? ScanLogHeader() : ScanGlassbrookHeader();
    if (!scanned) {
        ReportNoFiles("Could Not Parse Header in (%s) - No valid files can be generated.");
        return RINEX_RESULT_NO_HEADER;
    }
    if (!AnySatelliteObserved(header_)) {
        ReportNoFiles("NoObservations Found in (%s) - No valid files can be generated.");
        return RINEX_RESULT_NO_OBSERVATIONS;
    }
    if (header_.leapSeconds == -1) {
        if (IsObsforge()) reporter_.Status("Leap Second Not Found - No valid files can be generated.");
        return RINEX_RESULT_NO_LEAP_SECONDS;
    }
    reporter_.LeapSeconds(FormatString("%d", header_.leapSeconds));

    ToCalendar(header_.firstObs);
    ToCalendar(header_.lastObs);
    if (const int failure = CreateFiles(); failure != 0) return failure;

    RewindInput();
    if (framed) {
        ConvertLogData();
    } else {
        ProcessGlassbrookData();
    }
    return RINEX_RESULT_COMPLETED;
}

bool RinexConversion::DetectFramedLog() {
    if (!IsObsforge()) return DetectZephLog(input_.get(), glonassChannels_);
    const std::unique_ptr<CZephMEAS1B> meas = params_.messages.MakeMeasurements(glonassChannels_);
    return DetectZephLogInWholeLog(input_.get(), *meas, &control_);
}

void RinexConversion::ReportNoFiles(const char* obsforgeFormat) {
    reporter_.Status(IsObsforge() ? FormatString(obsforgeFormat, params_.inputTitle.c_str()) : kNoValidFiles);
}

void RinexConversion::SetRinexDefaults() {
    header_ = RinexHeaderInfo{};
    header_.version = 2.11;
    header_.program =
        FormatString("RINEX Version %s", IsObsforge() ? kObsforgeEngineVersion : kRinexEngineVersion);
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
    outputStem_ = params_.outputDirectory + params_.inputTitle;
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
    const std::string obsPath = MakeRinexFileName(outputStem_, kRinexObsFile, header_);
    if (!files_.Create(RinexOutput::kObs, obsPath, compression(RinexOutput::kObs)))
        return RINEX_RESULT_OBS_FILE_ERROR;
    if (!WriteObsHeader(files_.Get(RinexOutput::kObs), header_)) files_.MarkFailed(RinexOutput::kObs);

    if (!header_.gpsEphemeris.empty()) {
        const std::string path = MakeRinexFileName(outputStem_, kRinexGpsNavFile, header_);
        if (!files_.Create(RinexOutput::kGpsNav, path, compression(RinexOutput::kGpsNav))) {
            // Obsforge reports this one by its result alone.
            if (!IsObsforge())
                reporter_.Notice(FormatString("Unable to open Ephemeris file:%s\n", path.c_str()));
            return RINEX_RESULT_NAV_FILE_ERROR;
        }
        WriteGpsNavHeader(files_.Get(RinexOutput::kGpsNav), header_);
    }
    if (!header_.glonassEphemeris.empty()) {
        const std::string path = MakeRinexFileName(outputStem_, kRinexGlonassNavFile, header_);
        if (!files_.Create(RinexOutput::kGlonassNav, path, compression(RinexOutput::kGlonassNav))) {
            reporter_.Notice(FormatString("Unable to open Glonass Output File file:%s\n", path.c_str()));
            return RINEX_RESULT_GLONASS_FILE_ERROR;
        }
        WriteGlonassNavHeader(files_.Get(RinexOutput::kGlonassNav), header_);
    }
    return 0;
}

int RinexConversion::FinalResult() {
    RinexOutput failed;
    if (!files_.FirstFailure(failed)) return IsObsforge() ? RINEX_RESULT_FILE_DONE : RINEX_RESULT_COMPLETED;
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
    const off_t position = ftello(file);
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
