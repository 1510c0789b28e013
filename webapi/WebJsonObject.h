#pragma once
// Writes one JSON object of the web API: members in the order given, numbers in fixed notation
// whatever the locale (as gpsd's reports write them, so the same value reads the same), a missing
// or non-finite number as null, strings escaped.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class WebJsonObject {
  public:
    WebJsonObject& Text(std::string_view key, const std::string& value);
    // null for an empty text.
    WebJsonObject& TextOrNull(std::string_view key, const std::string& value);
    WebJsonObject& Integer(std::string_view key, int64_t value);
    WebJsonObject& Integer(std::string_view key, const std::optional<int64_t>& value);
    WebJsonObject& Boolean(std::string_view key, bool value);
    WebJsonObject& Number(std::string_view key, const std::optional<double>& value, int decimals);
    // A value written already: an object, an array, a literal.
    WebJsonObject& Raw(std::string_view key, std::string_view json);

    // The object closed; the writer is spent.
    std::string Close();

  private:
    void Key(std::string_view key);

    std::string text_ = "{";
};

// Values written already, as one JSON array.
std::string WebJsonArray(const std::vector<std::string>& values);
// A number in fixed notation, or null when missing or not finite.
std::string WebJsonNumber(const std::optional<double>& value, int decimals);
