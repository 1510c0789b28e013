/*
 * Parses JSON text into a TestJson tree with a recursive-descent Reader that walks the string by
 * one byte offset, filling a fresh TestJson for each value it meets. Document accepts exactly one
 * value followed by nothing but whitespace, so a reply with trailing bytes fails. On failure,
 * ParseTestJson reports the offset where reading stopped together with the whole text. The two
 * lookup operators return a shared null value for a missing key or index, so a chain such as
 * json["a"]["b"] yields null rather than throwing.
 */
#include "tests/webapi/TestJson.h"

#include <cmath>
#include <cstdlib>

namespace {

// The shared null that the lookups return for a missing key or index; being a namespace-level
// object, references to it stay valid for the rest of the run.
const TestJson kNull;

class Reader {
  public:
    explicit Reader(const std::string& text) : text_(text) {}

    // Succeeds only when a whole value is read and only whitespace follows, so "1 2" fails with
    // the offset left at 2.
    bool Document(TestJson& out) {
        if (!Value(out)) return false;
        Space();
        return at_ == text_.size();
    }
    // After a failed Document, the offset where reading stopped; ParseTestJson puts it in its
    // error text.
    size_t At() const { return at_; }

  private:
    void Space() {
        while (at_ < text_.size() && std::string(" \t\r\n").find(text_[at_]) != std::string::npos) ++at_;
    }
    // Skips whitespace before looking; on a mismatch the offset stays past that whitespace, and
    // the caller fails or tries another character.
    bool Take(char c) {
        Space();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    // Skips no whitespace: Value has already done so and checked that a character is there, so
    // "tru" at the end of the text simply fails to compare.
    bool Word(const char* word) {
        const std::string w(word);
        if (text_.compare(at_, w.size(), w) != 0) return false;
        at_ += w.size();
        return true;
    }
    // Appends to out without clearing it, which relies on Value passing a fresh value. Raw bytes
    // below 0x20 are refused, and text that ends before the closing quote fails.
    bool String(std::string& out) {
        if (!Take('"')) return false;
        while (at_ < text_.size()) {
            const char c = text_[at_++];
            if (c == '"') return true;
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ >= text_.size()) return false;
            const char e = text_[at_++];
            switch (e) {
                case '"':
                case '\\':
                case '/':
                    out += e;
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'u': {
                    if (text_.size() - at_ < 4) return false;
                    const unsigned code = unsigned(std::strtoul(text_.substr(at_, 4).c_str(), nullptr, 16));
                    at_ += 4;
                    if (code < 0x80)
                        out += char(code);
                    else
                        out += '?';  // enough for the tests' texts
                    break;
                }
                default:
                    return false;
            }
        }
        return false;
    }
    bool Value(TestJson& out) {
        Space();
        if (at_ >= text_.size()) return false;
        const char c = text_[at_];
        // Each member needs a string key, a colon and a value; the loop runs while commas follow,
        // and the closing brace must come last.
        if (c == '{') {
            ++at_;
            out.kind = TestJson::Kind::kObject;
            if (Take('}')) return true;
            do {
                std::string key;
                Space();
                if (!String(key) || !Take(':')) return false;
                TestJson value;
                // emplace reports a key that is already present, so {"a":1,"a":2} fails instead of
                // keeping either value.
                if (!Value(value) || !out.fields.emplace(key, std::move(value)).second) return false;
            } while (Take(','));
            return Take('}');
        }
        if (c == '[') {
            ++at_;
            out.kind = TestJson::Kind::kArray;
            if (Take(']')) return true;
            do {
                TestJson value;
                if (!Value(value)) return false;
                out.items.push_back(std::move(value));
            } while (Take(','));
            return Take(']');
        }
        if (c == '"') {
            out.kind = TestJson::Kind::kString;
            return String(out.text);
        }
        // Word checks "true" before "false", and the boolean comes from the first character, which
        // is 't' only for true.
        if (Word("true") || Word("false")) {
            out.kind = TestJson::Kind::kBool;
            out.boolean = c == 't';
            return true;
        }
        // The kind is left at its default kNull, which holds because every value is read into a
        // fresh TestJson.
        if (Word("null")) return true;
        // strtod reads from the current offset. No characters consumed means no number, and
        // infinities and NaN are refused, so "1e999", which overflows, fails.
        const char* start = text_.c_str() + at_;
        char* end = nullptr;
        out.number = std::strtod(start, &end);
        if (end == start || !std::isfinite(out.number)) return false;
        out.kind = TestJson::Kind::kNumber;
        at_ += size_t(end - start);
        return true;
    }

    // A reference, so the string given to the constructor must outlive the Reader; ParseTestJson
    // keeps its argument alive for the whole read.
    const std::string& text_;
    size_t at_ = 0;
};

}  // namespace

// A non-object has no fields, so it too yields the shared null for any key.
const TestJson& TestJson::operator[](const std::string& key) const {
    const auto found = fields.find(key);
    return found == fields.end() ? kNull : found->second;
}

// Any index at or past the end, including every index into a non-array, yields the shared null.
const TestJson& TestJson::operator[](size_t index) const {
    return index < items.size() ? items[index] : kNull;
}

// A partly filled value is dropped on failure. The error names the byte offset and repeats the
// input text.
std::optional<TestJson> ParseTestJson(const std::string& text, std::string* error) {
    TestJson value;
    Reader reader(text);
    if (reader.Document(value)) return value;
    if (error != nullptr) *error = "not JSON at byte " + std::to_string(reader.At()) + ": " + text;
    return std::nullopt;
}
