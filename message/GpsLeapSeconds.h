#pragma once
// GPS time minus UTC, in whole seconds, from the leap seconds announced up to the build: what a
// program uses until the receiver has given its own (its almanac's UTC page), as gpsd uses the
// leap seconds known when it was built.

#include "message/GpsTime.h"

// The leap seconds in force at that GPS time: 0 before 1981-07-01, 18 from 2017-01-01 on (and
// for every later time, until a leap second is announced and added here).
int GpsLeapSecondsAt(const GpsTime& time);
