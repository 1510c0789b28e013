#include "gpsd/GpsdJsonObject.h"

#include <charconv>
#include <cmath>

GpsdJsonObject::GpsdJsonObject(std::string_view className) : text_("{") {
    if (!className.empty()) Text("class", className);
}

void GpsdJsonObject::Key(std::string_view key) {
    if (!empty_) text_ += ',';
    empty_ = false;
    text_ += GpsdJsonString(key);
    text_ += ':';
}

GpsdJsonObject& GpsdJsonObject::Text(std::string_view key, std::string_view value) {
    Key(key);
    text_ += GpsdJsonString(value);
    return *this;
}

GpsdJsonObject& GpsdJsonObject::Integer(std::string_view key, int64_t value) {
    Key(key);
    text_ += std::to_string(value);
    return *this;
}

GpsdJsonObject& GpsdJsonObject::Integer(std::string_view key, const std::optional<int>& value) {
    if (value) Integer(key, int64_t(*value));
    return *this;
}

GpsdJsonObject& GpsdJsonObject::Boolean(std::string_view key, bool value) {
    Key(key);
    text_ += value ? "true" : "false";
    return *this;
}

GpsdJsonObject& GpsdJsonObject::Fixed(std::string_view key, double value, int decimals) {
    if (!std::isfinite(value)) return *this;
    Key(key);
    text_ += GpsdFixedNumber(value, decimals);
    return *this;
}

GpsdJsonObject& GpsdJsonObject::Fixed(std::string_view key, const std::optional<double>& value, int decimals) {
    if (value) Fixed(key, *value, decimals);
    return *this;
}

GpsdJsonObject& GpsdJsonObject::Array(std::string_view key, const std::vector<std::string>& objects) {
    Key(key);
    text_ += '[';
    for (size_t i = 0; i < objects.size(); ++i) {
        if (i > 0) text_ += ',';
        text_ += objects[i];
    }
    text_ += ']';
    return *this;
}

std::string GpsdJsonObject::Close() {
    text_ += '}';
    return std::move(text_);
}

std::string GpsdJsonObject::Line() {
    text_ += "}\r\n";
    return std::move(text_);
}

std::string GpsdJsonString(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7f) {
            out += "\\u00";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xf];
        } else if (byte > 0x7f) {
            out += '?';  // gpsd's text is ASCII; a stray byte would not be valid UTF-8
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

std::string GpsdFixedNumber(double value, int decimals) {
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    if (written.ec != std::errc()) return "0";
    std::string out(text, written.ptr);
    if (out.front() == '-' && out.find_first_not_of("-0.") == std::string::npos) out.erase(0, 1);
    return out;
}
