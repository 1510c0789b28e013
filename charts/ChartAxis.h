#pragma once

#include <string>
#include <vector>

#include "history/HistoryTypes.h"

// An axis: its ends and the ticks between them, each with its label.
struct ChartAxis {
    double low = 0;
    double high = 1;
    struct Tick {
        double value;
        std::string label;
    };
    std::vector<Tick> ticks;
};

// A value axis over [low, high] widened to round ends, with at most maxTicks ticks on steps of
// 1, 2 or 5 times a power of ten. An empty or one-value range is widened around it; non-finite
// ends give the axis [0, 1].
ChartAxis ValueAxis(double low, double high, int maxTicks);

// A time axis over [from, to] (GPS seconds) with ticks on round times of day (10 s ... 6 h) at
// most maxTicks of them, labelled "hh:mm" (or "hh:mm:ss" when the step is under a minute) in GPS
// time. The ends stay as given.
ChartAxis TimeAxis(HistoryTime from, HistoryTime to, int maxTicks);

// "hh:mm:ss" of a GPS time, in GPS time.
std::string GpsTimeOfDayText(HistoryTime time);
// "YYYY-MM-DDThh:mm:ss.s" of a GPS time (ISO 8601 in GPS time, tenths of a second), for CSV files.
std::string GpsTimeIsoText(HistoryTime time);
