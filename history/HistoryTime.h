/*
 * Converts GPS week and milliseconds of week into continuous seconds.
 */
#pragma once

#include "history/HistoryTypes.h"
#include "message/GpsTime.h"

inline HistoryTime HistoryTimeOf(const GpsTime& time) {
    return double(time.week) * 604800.0 + double(time.millisecondsOfWeek) / 1000.0;
}
