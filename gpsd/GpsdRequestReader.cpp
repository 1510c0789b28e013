#include "gpsd/GpsdRequestReader.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace {

// A member's value in a request: requests carry no nested objects or arrays.
struct JsonValue {
    enum class Kind { kBoolean, kNumber, kText } kind = Kind::kBoolean;
    bool boolean = false;
    double number = 0;
    std::string text;
};

class RequestCursor {
  public:
    explicit RequestCursor(std::string_view text) : text_(text) {}

    bool AtEnd() const { return at_ >= text_.size(); }
    char Peek() const { return AtEnd() ? '\0' : text_[at_]; }
    bool Take(char c) {
        SkipSpace();
        if (Peek() != c) return false;
        ++at_;
        return true;
    }
    void SkipSpace() {
        while (!AtEnd() && (text_[at_] == ' ' || text_[at_] == '\t')) ++at_;
    }
    std::string_view Name() {
        const size_t start = at_;
        while (!AtEnd() && std::isalpha(static_cast<unsigned char>(text_[at_]))) ++at_;
        return text_.substr(start, at_ - start);
    }
    // What is left from here to the next ';', for an error message.
    std::string_view RestOfCommand() const {
        const size_t end = text_.find(';', at_);
        return text_.substr(at_, end == std::string_view::npos ? std::string_view::npos : end - at_);
    }

    // A flat object; false on anything else.
    bool Object(std::vector<std::pair<std::string, JsonValue>>* members) {
        if (!Take('{')) return false;
        if (Take('}')) return true;
        do {
            std::string key;
            JsonValue value;
            if (!String(&key) || !Take(':') || !Value(&value)) return false;
            members->emplace_back(std::move(key), std::move(value));
        } while (Take(','));
        return Take('}');
    }

  private:
    bool String(std::string* out) {
        if (!Take('"')) return false;
        while (!AtEnd() && text_[at_] != '"') {
            // Requests need no escapes; a backslash is refused rather than half read.
            if (text_[at_] == '\\') return false;
            *out += text_[at_++];
        }
        if (AtEnd()) return false;
        ++at_;
        return true;
    }
    bool Word(std::string_view word) {
        if (text_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }
    bool Value(JsonValue* value) {
        SkipSpace();
        if (Peek() == '"') {
            value->kind = JsonValue::Kind::kText;
            return String(&value->text);
        }
        value->kind = JsonValue::Kind::kBoolean;
        if (Word("true")) {
            value->boolean = true;
            return true;
        }
        if (Word("false")) return true;
        value->kind = JsonValue::Kind::kNumber;
        const char* begin = text_.data() + at_;
        const auto read = std::from_chars(begin, text_.data() + text_.size(), value->number);
        if (read.ec != std::errc() || !std::isfinite(value->number)) return false;
        at_ += size_t(read.ptr - begin);
        return true;
    }

    std::string_view text_;
    size_t at_ = 0;
};

constexpr double kLargestRaw = 255;

GpsdRequest Error(std::string message) {
    GpsdRequest request;
    request.error = std::move(message);
    return request;
}

// Fills the watch change from the members; an error message for a member it cannot take.
std::string ReadWatch(const std::vector<std::pair<std::string, JsonValue>>& members, GpsdWatchChange* watch) {
    for (const auto& [key, value] : members) {
        std::optional<bool>* flag = key == "enable" ? &watch->enable
                                    : key == "json" ? &watch->json
                                    : key == "nmea" ? &watch->nmea
                                    : key == "scaled" ? &watch->scaled
                                                      : nullptr;
        const bool ignored = key == "timing" || key == "split24" || key == "pps";
        if (flag || ignored) {
            if (value.kind != JsonValue::Kind::kBoolean) return "Invalid WATCH: " + key + " is not a boolean";
            if (flag) *flag = value.boolean;
        } else if (key == "raw") {
            // gpsd takes any count; 2 and above pass the bytes as they are.
            if (value.kind != JsonValue::Kind::kNumber || value.number != std::floor(value.number) ||
                value.number < 0 || value.number > kLargestRaw)
                return "Invalid WATCH: raw is not a whole number from 0";
            watch->raw = int(value.number);
        } else if (key == "device") {
            if (value.kind != JsonValue::Kind::kText) return "Invalid WATCH: device is not a string";
            watch->device = value.text;
        } else if (key == "class" || key == "remote") {
            // What gpsd's own WATCH object carries back ("class":"WATCH", the daemon's "remote"):
            // a client that echoes it is answered as gpsd answers it.
            if (value.kind != JsonValue::Kind::kText) return "Invalid WATCH: " + key + " is not a string";
            if (key == "class" && value.text != "WATCH") return "Invalid WATCH: class is not WATCH";
        } else {
            return "Invalid WATCH: unknown attribute " + key;
        }
    }
    return {};
}

}  // namespace

std::vector<GpsdRequest> ReadGpsdRequestLine(std::string_view line) {
    std::vector<GpsdRequest> requests;
    if (line.size() > kGpsdMaxRequestLength) {
        requests.push_back(Error("Request too long"));
        return requests;
    }
    for (const char c : line) {
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e) {
            requests.push_back(Error("Request is not US-ASCII text"));
            return requests;
        }
    }
    RequestCursor cursor(line);
    for (;;) {
        while (cursor.Take(';')) {
        }
        cursor.SkipSpace();
        if (cursor.AtEnd()) return requests;
        const std::string_view unrecognized = cursor.RestOfCommand();
        if (!cursor.Take('?')) {
            requests.push_back(Error("Unrecognized request '" + std::string(unrecognized) + "'"));
            return requests;
        }
        const std::string_view name = cursor.Name();
        GpsdRequest request;
        std::vector<std::pair<std::string, JsonValue>> members;
        const bool hasArgument = cursor.Peek() == '=';
        if (hasArgument) {
            cursor.Take('=');
            if (!cursor.Object(&members)) {
                requests.push_back(Error("Invalid " + std::string(name) + ": bad JSON"));
                return requests;
            }
        }
        if (cursor.Peek() != ';' && !cursor.AtEnd()) {
            requests.push_back(Error("Unrecognized request '" + std::string(unrecognized) + "'"));
            return requests;
        }
        if (name == "VERSION" && !hasArgument) {
            request.command = GpsdCommand::kVersion;
        } else if (name == "DEVICES" && !hasArgument) {
            request.command = GpsdCommand::kDevices;
        } else if (name == "POLL" && !hasArgument) {
            request.command = GpsdCommand::kPoll;
        } else if (name == "WATCH") {
            request.command = GpsdCommand::kWatch;
            std::string problem = ReadWatch(members, &request.watch);
            if (!problem.empty()) {
                requests.push_back(Error(std::move(problem)));
                return requests;
            }
        } else if (name == "DEVICE") {
            request.command = GpsdCommand::kDevice;
            for (const auto& [key, value] : members) {
                if (key == "path" && value.kind == JsonValue::Kind::kText)
                    request.path = value.text;
                else if (key != "class")
                    request.changesDevice = true;
            }
        } else {
            requests.push_back(Error("Unrecognized request '" + std::string(unrecognized) + "'"));
            return requests;
        }
        requests.push_back(std::move(request));
    }
}
