/*
 * Builds one JSON object by appending each member's text to a string that starts as "{" and is
 * closed once by Close; the free helpers join values written already into an array and write
 * numbers through gpsd's fixed-notation formatter.
 */
#include "webapi/WebJsonObject.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gpsd/GpsdJsonObject.h"
#include "web/WebMessages.h"

void WebJsonObject::Key(std::string_view key) {
    // A size above one means a member follows the "{" already, so a comma goes first.
    if (text_.size() > 1) text_ += ',';
    text_ += WebJsonString(std::string(key));
    text_ += ':';
}

WebJsonObject& WebJsonObject::Text(std::string_view key, const std::string& value) {
    Key(key);
    text_ += WebJsonString(value);
    return *this;
}

WebJsonObject& WebJsonObject::TextOrNull(std::string_view key, const std::string& value) {
    if (value.empty()) return Raw(key, "null");
    return Text(key, value);
}

WebJsonObject& WebJsonObject::Integer(std::string_view key, int64_t value) {
    Key(key);
    text_ += std::to_string(value);
    return *this;
}

WebJsonObject& WebJsonObject::Integer(std::string_view key, const std::optional<int64_t>& value) {
    if (!value) return Raw(key, "null");
    return Integer(key, *value);
}

WebJsonObject& WebJsonObject::Boolean(std::string_view key, bool value) { return Raw(key, value ? "true" : "false"); }

WebJsonObject& WebJsonObject::Number(std::string_view key, const std::optional<double>& value, int decimals) {
    return Raw(key, WebJsonNumber(value, decimals));
}

WebJsonObject& WebJsonObject::Raw(std::string_view key, std::string_view json) {
    Key(key);
    text_ += json;
    return *this;
}

std::string WebJsonObject::Close() {
    text_ += '}';
    // The text is moved out, so the writer must not be used again.
    return std::move(text_);
}

std::string WebJsonArray(const std::vector<std::string>& values) {
    std::string text = "[";
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) text += ',';
        text += values[i];
    }
    return text + ']';
}

std::string WebJsonNumber(const std::optional<double>& value, int decimals) {
    // NaN and infinities are no JSON numbers, so they become null just like a missing value.
    if (!value || !std::isfinite(*value)) return "null";
    return GpsdFixedNumber(*value, decimals);
}
