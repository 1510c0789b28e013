#pragma once
// Comparing RINEX files written at different times: the lines that name the program and the time
// the file was made blanked, gzip undone.

#include <string>

// The text with the lines naming the program and the time the file was made (a RINEX header's
// "PGM / RUN BY / DATE", a Compact RINEX one's "CRINEX PROG / DATE") blanked.
std::string WithoutRunDate(const std::string& text);

// The text of a gzip file's bytes; empty when they are not one.
std::string Gunzipped(const std::string& bytes);
