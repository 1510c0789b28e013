#pragma once
// The reply keywords of a receiver profile listing, which the input terminal subscribes while an
// input is open so that a listed profile shows up in it. "[OUTPUT]" and "[PORT]" stand twice.

#include <array>
#include <string_view>

class TerminalProfileKeywords {
  public:
    static constexpr std::array<std::string_view, 60> kKeywords = {
        "[PROFILE_BEGIN]", "[SECURENET]",       "[RTKRADIOCONFIG]",    "[BASEMODE]",      "[ANTENNAINFO]",
        "[ENABLEGEOFENCE]", "[NAVELEVMASK]",    "[TRACKELEVMASK]",     "[HELIORAYALTSAT]", "[DEFINEHRSAT]",
        "[TRACKINGMODE]",  "[NAVMEASUSE]",      "[REFNAME]",           "[GLONASSCORRECTION]", "[OUTPUT]",
        "[PORT]",          "[OUTPUT]",          "[PORT]",              "[2DNAVMODE]",     "[NAVMODEPREF]",
        "[PDOPLIMIT]",     "[RTKTIMEOUT]",      "[RTKFLOATTIMEOUT]",   "[PRDGPSMODE]",    "[PRDGPSTIMEOUT]",
        "[REFSTNPOS]",     "[MULTIPATH]",       "[L1FALLBACK]",        "[DYNAMICS]",      "[RTKMULTIPATH]",
        "[RTKSYNCMODE]",   "[RTKFIXMODE]",      "[GEOIDALMODEL]",      "[SETUTCOFFSET]",  "[SETDUALRTK]",
        "[IONORTKMODE]",   "[HELIORAYMODE]",    "[FORCETALKERID]",     "[ENABLEQUICKSTART]", "[SOLIDEARTHTIDE]",
        "[EVENTLATCH]",    "[NTRIPCONFIG]",     "[MODEMCONFIG]",       "[RTKMODE]",       "[SBASLIST]",
        "[DSBID]",         "[RADIOCONTROL]",    "[FREEWAVECONFIG]",    "[GGAMODE]",       "[ETHCONFIG]",
        "[SERIALMODE]",    "[USBMODE]",         "[HRNETPRIORITY]",     "[DATUM]",         "[BTSET]",
        "[FIXBASELINE]",   "[ANTALIGN]",        "[BUZZER]",            "[RADIO]",         "[PROFILE_END]",
    };
};
