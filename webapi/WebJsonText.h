#pragma once
// The pieces of the API's JSON replies: numbers (finite, else null), times in ISO 8601 UTC, and
// the flat objects a change's request body is.

#include <chrono>
#include <map>
#include <optional>
#include <string>

// Shortest text that reads back the same double; null for one that is not finite.
std::string WebJsonNumber(double value);
std::string WebJsonNumber(const std::optional<double>& value);
// "2026-12-17T01:02:03.450Z".
std::string WebJsonTime(std::chrono::system_clock::time_point time);

// A request body that is one JSON object of strings, numbers, true, false and null, nothing
// nested: each key with its value (a string's unescaped, the others' text as written). Empty for
// any other body.
std::optional<std::map<std::string, std::string>> ParseWebJsonObject(const std::string& body);
