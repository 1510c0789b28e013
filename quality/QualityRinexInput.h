#pragma once
// RINEX inputs of the quality check: navigation files into the sky, and whether a file is a
// RINEX observation file rather than a receiver log.

#include <string>

class QualitySky;

// Every ephemeris of the file into the sky; false with the reason in error.
bool AddRinexNavigation(const std::string& path, QualitySky& sky, std::string& error);
// True when the file's first bytes are gzip's or its first line is a RINEX or Compact RINEX
// header's first line.
bool LooksLikeRinexObservation(const std::string& path);
