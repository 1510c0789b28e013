#pragma once
// Writes one JSON object as gpsd sends it: members in the order given, numbers in fixed notation
// whatever the locale, strings escaped. A missing or non-finite number is left out.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The longest reply line gpsd sends and its clients take, CR LF included.
inline constexpr size_t kGpsdMaxReportBytes = 10240;

class GpsdJsonObject {
  public:
    // An object of gpsd's class, "TPV"; an empty class writes none (an element of an array).
    explicit GpsdJsonObject(std::string_view className = {});

    GpsdJsonObject& Text(std::string_view key, std::string_view value);
    GpsdJsonObject& Integer(std::string_view key, int64_t value);
    GpsdJsonObject& Integer(std::string_view key, const std::optional<int>& value);
    GpsdJsonObject& Boolean(std::string_view key, bool value);
    GpsdJsonObject& Fixed(std::string_view key, double value, int decimals);
    GpsdJsonObject& Fixed(std::string_view key, const std::optional<double>& value, int decimals);
    // An array of objects written already.
    GpsdJsonObject& Array(std::string_view key, const std::vector<std::string>& objects);

    // The object closed, as an array element; the writer is spent.
    std::string Close();
    // The object closed and ended with CR LF, as a line on the wire.
    std::string Line();

  private:
    void Key(std::string_view key);

    std::string text_;
    bool empty_ = true;
};

// A JSON string literal of the text, quotes included; bytes outside printable ASCII are escaped
// or replaced, so a receiver's text cannot break the line.
std::string GpsdJsonString(std::string_view text);

// The number in fixed notation with that many decimals, under no locale; "-0.00" is written "0.00".
std::string GpsdFixedNumber(double value, int decimals);
