#include "logtools/rinex/LogFrameNameLists.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<std::string_view, 16> kBinaryNames = {
    "[ALM1B]",       "[EPHEM1B]",      "[MEAS1B]",      "[MEAS2B]",     "[MEAS3B]",           "[PVT1B]",
    "[PVT2B]",       "[RTKSTATUS3B]",  "[RTKSTATUS4B]", "[HRSTATUS1B]", "[RTKRADIOSTATUS1B]", "[HRDATA1B]",
    "[HR3STATUS1B]", "[CHNLSTATUS1B]", "[ECHOOTA1B]",   "[ECHODGPSB]",
};

constexpr std::array<std::string_view, 75> kReplyNames = {
    "[1PPS]",
    "[2DNAVMODE]",
    "[3RDPARTYRTKGLONASS]",
    "[ANTALIGN]",
    "[ANTENNAHEIGHT]",
    "[ANTENNAINFO]",
    "[ANTENNAOFFSET]",
    "[ANTSWAP]",
    "[ARLENGTHCONSTR]",
    "[ASICSWAP]",
    "[AUTOSCHEDULEDTM]",
    "[CASINTERVAL]",
    "[BTSET]",
    "[CONFIGGFA]",
    "[DATUM]",
    "[DEBUG]",
    "[DEFINEHRSAT]",
    "[DISABLESAT]",
    "[DSBID]",
    "[DYNAMICS]",
    "[ENABLERTCM2.3]",
    "[ETHCONFIG]",
    "[EVENTLATCH]",
    "[FIXBASELINE]",
    "[FORCETALKERID]",
    "[FTPCONTROL]",
    "[GEOIDALMODEL]",
    "[GGAMODE]",
    "[GREETING]",
    "[IFSINTERVAL]",
    "[INCLINECONSTR]",
    "[LOGFILEAUTOSTART]",
    "[LOGFILEDRIVE]",
    "[LOGFILENAME]",
    "[LOGFILETIME]",
    "[MPAUTOCONNECT]",
    "[MULTIPATH]",
    "[MULTISATTRACK]",
    "[NAVELEVMASK]",
    "[NAVMEASUSE]",
    "[NTRIPCONFIG]",
    "[OUTPUT]",
    "[PANICA]",
    "[PDOPLIMIT]",
    "[PORT]",
    "[PRDGPSMODE]",
    "[PRDGPSTIMEOUT]",
    "[PRODUCTINFO]",
    "[PROFILE_BEGIN]",
    "[PROFILE_END]",
    "[RADIO]",
    "[REFNAME]",
    "[REFSTNPOS]",
    "[RTKFIXMODE]",
    "[RTKFLOATTIMEOUT]",
    "[RTKMODE]",
    "[RTKSYNCMODE]",
    "[RTKTIMEOUT]",
    "[SBASLIST]",
    "[SERIALMODE]",
    "[SETUTCOFFSET]",
    "[HR3]",
    "[HRLTRREFEPOCH]",
    "[HRNETPRIORITY]",
    "[SOLIDEARTHTIDE]",
    "[HELIORAYMODE]",
    "[STAT1000A]",
    "[TRACKELEVMASK]",
    "[USBMODE]",
    "[VERSION]",
    "[WEBCONTROL]",
    "[WIFICONFIG]",
    "[WIFICONTROL]",
    "[WRAPPEDRTK]",
    "[LAST_ONE]",
};

template <size_t N>
bool Holds(const std::array<std::string_view, N>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

LogFrameNameKind ClassifyListedFrameName(std::string_view name) {
    if (Holds(kBinaryNames, name)) return LogFrameNameKind::kBinary;
    if (Holds(kReplyNames, name)) return LogFrameNameKind::kReply;
    return LogFrameNameKind::kUnknown;
}
