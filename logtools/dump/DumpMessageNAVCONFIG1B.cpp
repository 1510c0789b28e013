#include "logtools/dump/DumpMessageNAVCONFIG1B.h"

#include <string>

#include "message/CZephNAVCONFIG1B.h"
#include "message/TextHelpers.h"

namespace {

using Config = CZephNAVCONFIG1B;

std::string U(unsigned value) { return FormatString("%u", value); }
std::string D(int value) { return FormatString("%d", value); }
std::string F(double value) { return FormatString("%lf", value); }

// The fixed columns in file order: name and cell text.
struct Column {
    const char* name;
    std::string (*cell)(const Config&);
};

const Column kColumns[] = {
    {"gps_week", [](const Config& m) { return U(m.GetWeek()); }},
    {"gps_secs", [](const Config& m) { return FormatString("%.4f", m.GetTowMs() / 1000.0); }},
    {"time_quality", [](const Config& m) { return U(m.GetTimeQuality()); }},
    {"mode_2D", [](const Config& m) { return U(m.GetMode2D()); }},
    {"_2D_manual_ht", [](const Config& m) { return F(m.Get2DManualHt()); }},
    {"valid_input_2d_ht", [](const Config& m) { return U(m.GetValidInput2dHt()); }},
    {"ndif_iono_enable", [](const Config& m) { return U(m.GetNdifIonoEnable()); }},
    {"ndif_tropo_enable", [](const Config& m) { return U(m.GetNdifTropoEnable()); }},
    {"pdop_limit", [](const Config& m) { return F(m.GetPdopLimit()); }},
    {"min_no_of_sv", [](const Config& m) { return D(m.GetMinNoOfSv()); }},
    {"elev_mask_deg", [](const Config& m) { return F(m.GetElevMaskDeg()); }},
    {"dGPS_In_enabled", [](const Config& m) { return U(m.GetDGPSInEnabled()); }},
    {"dGPS_In_tropo_enable", [](const Config& m) { return U(m.GetDGPSInTropoEnable()); }},
    {"reject_non_dGPS_Nav_mode", [](const Config& m) { return U(m.GetRejectNonDGPSNavMode()); }},
    {"dGPS_In_no_Tgd", [](const Config& m) { return U(m.GetDGPSInNoTgd()); }},
    {"dGPS_dual_nav_enabled", [](const Config& m) { return U(m.GetDGPSDualNavEnabled()); }},
    {"dgpsSrc_noRTCM_Code", [](const Config& m) { return U(m.GetDgpsSrcNoRTCMCode()); }},
    {"dgpsSrc_noRTCM_RTK", [](const Config& m) { return U(m.GetDgpsSrcNoRTCMRTK()); }},
    {"dgpsSrc_noQJV", [](const Config& m) { return U(m.GetDgpsSrcNoQJV()); }},
    {"dgpsSrc_noWAAS", [](const Config& m) { return U(m.GetDgpsSrcNoWAAS()); }},
    {"dgpsSrc_noCMR", [](const Config& m) { return U(m.GetDgpsSrcNoCMR()); }},
    {"dgpsSrc_noRTK", [](const Config& m) { return U(m.GetDgpsSrcNoRTK()); }},
    {"dgpsSrc_noRTK_QJV", [](const Config& m) { return U(m.GetDgpsSrcNoRTKQJV()); }},
    {"dgps_RTCM_Code_max_age_sec", [](const Config& m) { return D(m.GetDgpsRTCMCodeMaxAgeSec()); }},
    {"dgps_QJV_max_age_sec", [](const Config& m) { return D(m.GetDgpsQJVMaxAgeSec()); }},
    {"dgps_WAAS_max_age_sec", [](const Config& m) { return D(m.GetDgpsWAASMaxAgeSec()); }},
    {"dgps_RTK_max_age_sec", [](const Config& m) { return D(m.GetDgpsRTKMaxAgeSec()); }},
    {"noRTKnav", [](const Config& m) { return U(m.GetNoRTKNav()); }},
    {"ca_code_smoothing_period", [](const Config& m) { return D(m.GetCaCodeSmoothingPeriod()); }},
    {"iono_free_smoothing_period", [](const Config& m) { return D(m.GetIonoFreeSmoothingPeriod()); }},
    {"RTK_Fix_Enable", [](const Config& m) { return U(m.GetRTKFixEnable()); }},
    {"RTK_Srch_elev_mask_deg", [](const Config& m) { return F(m.GetRTKSrchElevMaskDeg()); }},
    {"RTK_Nav_elev_mask_deg", [](const Config& m) { return F(m.GetRTKNavElevMaskDeg()); }},
    {"L1PNav_elev_mask_deg", [](const Config& m) { return F(m.GetL1PNavElevMaskDeg()); }},
    {"RTK_In_max_age", [](const Config& m) { return F(m.GetRTKInMaxAge()); }},
    {"base_options_site_id", [](const Config& m) { return U(m.GetBaseOptionsSiteId()); }},
    {"base_options_baseRTK", [](const Config& m) { return U(m.GetBaseOptionsBaseRTK()); }},
    {"base_options_baseDGPS", [](const Config& m) { return U(m.GetBaseOptionsBaseDGPS()); }},
    {"base_options_elev_mask_deg", [](const Config& m) { return F(m.GetBaseOptionsElevMaskDeg()); }},
    {"base_options_dynamic", [](const Config& m) { return U(m.GetBaseOptionsDynamic()); }},
    {"base_options_RtcmNoTgd", [](const Config& m) { return U(m.GetBaseOptionsRtcmNoTgd()); }},
    {"base_options_eRtkSourceType", [](const Config& m) { return D(m.GetBaseOptionsRtkSourceType()); }},
    {"base_options_eDGpsType", [](const Config& m) { return D(m.GetBaseOptionsDGpsType()); }},
    {"base_options_rtcm3_bGPSOn", [](const Config& m) { return U(m.GetBaseOptionsRtcm3GPSOn()); }},
    {"base_options_rtcm3_bGlonassOn", [](const Config& m) { return U(m.GetBaseOptionsRtcm3GlonassOn()); }},
    {"base_options_rtcm3_bGalileoOn", [](const Config& m) { return U(m.GetBaseOptionsRtcm3GalileoOn()); }},
    {"base_options_rtcm3_bHeightOn", [](const Config& m) { return U(m.GetBaseOptionsRtcm3HeightOn()); }},
    {"bPdFilter", [](const Config& m) { return U(m.GetPdFilter()); }},
    {"disableL1FallBack", [](const Config& m) { return U(m.GetDisableL1FallBack()); }},
    {"rmsThresholdL1FallBack", [](const Config& m) { return F(m.GetRmsThresholdL1FallBack()); }},
    {"bCalculateNMEAGBS", [](const Config& m) { return U(m.GetCalculateNMEAGBS()); }},
    {"bVelocitySmooth", [](const Config& m) { return U(m.GetVelocitySmooth()); }},
    {"useAdjustHt", [](const Config& m) { return U(m.GetUseAdjustHt()); }},
    {"antennaAdjust", [](const Config& m) { return F(m.GetAntennaAdjust()); }},
    {"set_enable", [](const Config& m) { return U(m.GetSetEnable()); }},
    {"dwRtkDynamic", [](const Config& m) { return U(m.GetRtkDynamic()); }},
    {"phaseFilterOption_dwPosModel", [](const Config& m) { return U(m.GetPhaseFilterOptionPosModel()); }},
    {"phaseFilterOption_bQjvStaticSite",
     [](const Config& m) { return U(m.GetPhaseFilterOptionQJVStaticSite()); }},
    {"phaseFilterOption_bQjvOptionEnable",
     [](const Config& m) { return U(m.GetPhaseFilterOptionQJVOptionEnable()); }},
    {"phaseFilterOption_bUsedAvgCodePhase",
     [](const Config& m) { return U(m.GetPhaseFilterOptionUsedAvgCodePhase()); }},
    {"phaseFilterOption_bQjvReportAllSats",
     [](const Config& m) { return U(m.GetPhaseFilterOptionQJVReportAllSats()); }},
    {"phaseFilterOption_bQjvDualOnly",
     [](const Config& m) { return U(m.GetPhaseFilterOptionQJVDualOnly()); }},
    {"rtkNavOption_dwPosModel", [](const Config& m) { return U(m.GetRtkNavOptionPosModel()); }},
    {"rtkNavOption_bTimeSynchronized",
     [](const Config& m) { return U(m.GetRtkNavOptionTimeSynchronized()); }},
    {"rtkNavOption_dwMultipath", [](const Config& m) { return U(m.GetRtkNavOptionMultipath()); }},
    {"NUM_NAV_MODES", [](const Config& m) { return U(m.GetNumNavModes()); }},
    {"num_mode_precedence", [](const Config& m) { return U(m.GetNumModePrecedence()); }},
};

// The two lists that follow the fixed columns.
constexpr const char* kListNames[] = {"NavModes...", "mode_precedences..."};

}  // namespace

void DumpMessageNAVCONFIG1B::WriteHeader(FILE* out) {
    std::string header = "%NAVCONFIG1B: ";
    for (const Column& column : kColumns) header += std::string(column.name) + "\t";
    header += std::string(kListNames[0]) + "\t" + kListNames[1] + "\n";
    WriteTextMode(out, header);
}

void DumpMessageNAVCONFIG1B::WriteRecord(const CZephNAVCONFIG1B& config, FILE* out) {
    std::string line;
    for (const Column& column : kColumns) line += column.cell(config) + "\t";
    for (int i = 0; i < config.GetNumNavModes(); ++i) line += D(config.GetNavMode(i)) + "\t";
    for (int i = 0; i < config.GetNumModePrecedence(); ++i) line += U(config.GetModePrecedence(i)) + "\t";
    line += "\n";
    WriteTextMode(out, line);
}
