/*
 * Parses a request body that must be one flat JSON object whose members are strings, numbers,
 * true, false or null. WebJsonFieldsReader walks the text once with a single cursor, decoding each
 * string to UTF-8 and storing each member in the fields' map. A number or literal is checked but
 * stored with isText unset, so Text returns only strings. The first failure records a reason,
 * which Parse hands to the caller in place of any fields.
 */
#include "web/WebJsonFields.h"

#include <cstdint>

class WebJsonFieldsReader {
  public:
    explicit WebJsonFieldsReader(std::string_view text) : text_(text) {}

    bool Object(WebJsonFields* fields) {
        if (!Take('{')) return Fail("the body is not a JSON object");
        if (!Take('}')) {
            do {
                std::string name;
                WebJsonFields::Member member;
                // A specific reason set deeper, such as a control character, is kept; a plain
                // syntax slip gets the general one.
                if (!String(&name) || !Take(':') || !Value(&member)) return Fail(error_.empty() ? "the body is not JSON" : error_);
                // A repeated member name is refused rather than letting one of its values win.
                if (!fields->members_.emplace(std::move(name), std::move(member)).second)
                    return Fail("a member of the body is named twice");
            } while (Take(','));
            if (!Take('}')) return Fail("the body is not JSON");
        }
        // Whitespace may follow the object; anything else, even a second object, is refused.
        SkipSpace();
        if (at_ != text_.size()) return Fail("the body has more than one JSON object");
        return true;
    }

    const std::string& Error() const { return error_; }

  private:
    bool Fail(std::string reason) {
        error_ = std::move(reason);
        return false;
    }
    bool AtEnd() const { return at_ >= text_.size(); }
    void SkipSpace() {
        while (!AtEnd() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r')) ++at_;
    }
    // Take skips whitespace before its character; Word does not, so its callers skip first.
    bool Take(char c) {
        SkipSpace();
        if (AtEnd() || text_[at_] != c) return false;
        ++at_;
        return true;
    }
    bool Word(std::string_view word) {
        if (text_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }

    bool Value(WebJsonFields::Member* member) {
        SkipSpace();
        if (AtEnd()) return false;
        const char c = text_[at_];
        if (c == '"') {
            member->isText = true;
            return String(&member->text);
        }
        // Nested objects and arrays are refused outright, which keeps every member a single
        // scalar.
        if (c == '{' || c == '[') return Fail("the body's members are strings, numbers, true, false or null");
        // A literal or number is only consumed, not stored. A stray character after it, as in
        // truex or 01, is left for Object's Take, which then fails with the general reason.
        return Word("true") || Word("false") || Word("null") || Number();
    }

    // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
    bool Number() {
        // A minus followed by nothing, or by no digit, fails; a leading 0 takes no further digits.
        if (!AtEnd() && text_[at_] == '-') ++at_;
        if (AtEnd()) return false;
        if (text_[at_] == '0') {
            ++at_;
        } else if (!Digits()) {
            return false;
        }
        if (!AtEnd() && text_[at_] == '.') {
            ++at_;
            // A dot or an exponent needs at least one digit after it, so 1. and 1e fail.
            if (!Digits()) return false;
        }
        if (!AtEnd() && (text_[at_] == 'e' || text_[at_] == 'E')) {
            ++at_;
            if (!AtEnd() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
            if (!Digits()) return false;
        }
        return true;
    }
    bool Digits() {
        const size_t start = at_;
        while (!AtEnd() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
        return at_ > start;
    }

    bool String(std::string* out) {
        if (!Take('"')) return false;
        while (!AtEnd()) {
            const unsigned char c = static_cast<unsigned char>(text_[at_]);
            if (c == '"') {
                ++at_;
                return true;
            }
            // Raw characters below 0x20 must come escaped inside a string.
            if (c < 0x20) return Fail("a string in the body holds a control character");
            if (c == '\\') {
                if (!Escape(out)) return false;
            } else if (c < 0x80) {
                *out += char(c);
                ++at_;
            } else if (!Utf8Sequence(out)) {
                return Fail("the body is not UTF-8");
            }
        }
        // Text that runs out before the closing quote fails without a specific reason.
        return false;
    }

    bool Escape(std::string* out) {
        ++at_;
        if (AtEnd()) return false;
        const char c = text_[at_++];
        switch (c) {
            case '"': *out += '"'; return true;
            case '\\': *out += '\\'; return true;
            case '/': *out += '/'; return true;
            case 'b': *out += '\b'; return true;
            case 'f': *out += '\f'; return true;
            case 'n': *out += '\n'; return true;
            case 'r': *out += '\r'; return true;
            case 't': *out += '\t'; return true;
            case 'u': break;
            default: return false;
        }
        uint32_t code = 0;
        if (!Hex4(&code)) return false;
        // A low surrogate cannot start a pair, so on its own it is refused.
        if (code >= 0xDC00 && code <= 0xDFFF) return Fail("the body is not UTF-8");
        if (code >= 0xD800 && code <= 0xDBFF) {
            uint32_t low = 0;
            if (!Word("\\u") || !Hex4(&low) || low < 0xDC00 || low > 0xDFFF) return Fail("the body is not UTF-8");
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        AppendUtf8(code, out);
        return true;
    }
    bool Hex4(uint32_t* code) {
        // Fewer than four characters left fails before any is read. The result is added onto
        // *code, so callers start it at 0.
        if (text_.size() - at_ < 4) return false;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[at_++];
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            if (digit < 0) return false;
            *code = *code * 16 + uint32_t(digit);
        }
        return true;
    }
    // Example: U+00E9 takes the two-byte branch, 0xC0 | 3 and 0x80 | 0x29, giving 0xC3 0xA9.
    static void AppendUtf8(uint32_t code, std::string* out) {
        if (code < 0x80) {
            *out += char(code);
        } else if (code < 0x800) {
            *out += char(0xC0 | (code >> 6));
            *out += char(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            *out += char(0xE0 | (code >> 12));
            *out += char(0x80 | ((code >> 6) & 0x3F));
            *out += char(0x80 | (code & 0x3F));
        } else {
            *out += char(0xF0 | (code >> 18));
            *out += char(0x80 | ((code >> 12) & 0x3F));
            *out += char(0x80 | ((code >> 6) & 0x3F));
            *out += char(0x80 | (code & 0x3F));
        }
    }

    // One multi-byte character, checked whole (no overlong form, no surrogate, nothing past U+10FFFF).
    bool Utf8Sequence(std::string* out) {
        const unsigned char lead = static_cast<unsigned char>(text_[at_]);
        size_t length = 0;
        uint32_t code = 0;
        uint32_t least = 0;
        // Lead bytes 0xC0 and 0xC1 could only start overlong two-byte forms, so they fall to the
        // last branch along with stray continuation bytes.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, code = lead & 0x1F, least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, code = lead & 0x0F, least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, code = lead & 0x07, least = 0x10000;
        } else {
            return false;
        }
        if (text_.size() - at_ < length) return false;
        for (size_t i = 1; i < length; ++i) {
            const unsigned char next = static_cast<unsigned char>(text_[at_ + i]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        // least catches longer overlong forms, such as E0 80 80 decoding to 0. F4 90 80 80 goes
        // past U+10FFFF, and ED A0 80 is a surrogate.
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        // The checked bytes are copied as they stand rather than encoded again.
        out->append(text_.substr(at_, length));
        at_ += length;
        return true;
    }

    std::string_view text_;
    size_t at_ = 0;
    std::string error_;
};

// A fresh fields object is filled and dropped on failure, so a caller gets either every member or
// none. *error is written only on failure.
std::optional<WebJsonFields> WebJsonFields::Parse(std::string_view body, std::string* error) {
    WebJsonFields fields;
    WebJsonFieldsReader reader(body);
    if (!reader.Object(&fields)) {
        *error = reader.Error();
        return std::nullopt;
    }
    return fields;
}

const std::string* WebJsonFields::Text(std::string_view name) const {
    const auto found = members_.find(name);
    // The pointer aims into this object's map and holds only while the object lives. A member that
    // is a number or literal gives null, just like an absent one.
    return found != members_.end() && found->second.isText ? &found->second.text : nullptr;
}
