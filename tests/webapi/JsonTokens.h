#pragma once
// Reads values out of the JSON the web API and gpsd write, for comparing them: the raw text of
// each value of a key, in order.

#include <string>
#include <vector>

// Every value of "key" in the text, as written: 52.516274612, "G05", true, null, {...}, [...].
std::vector<std::string> JsonValues(const std::string& json, const std::string& key);
// The first; empty when the key is not there.
std::string JsonValue(const std::string& json, const std::string& key);
// The elements of an array as written.
std::vector<std::string> JsonElements(const std::string& array);
