#pragma once
// A strict reading of NMEA 0183 sentence text for the tests, written apart from the code that makes
// it: each sentence starts with '$', ends with "*hh" CR LF, keeps within 82 characters, and hh is
// the XOR of the characters between.

#include <string>
#include <vector>

// The sentences' bodies, '$' up to the '*'; a failure of the test for each sentence that breaks a
// rule.
std::vector<std::string> CheckedNmeaBodies(const std::string& text);
// The body's comma-separated fields after its address ("$GPGGA").
std::vector<std::string> NmeaFieldsOf(const std::string& body);
