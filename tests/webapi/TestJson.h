#pragma once
// A small reader of the API's JSON replies for tests: any value, strict syntax, so a reply that is
// no valid JSON fails the test that reads it.

#include <map>
#include <optional>
#include <string>
#include <vector>

struct TestJson {
    enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject };
    Kind kind = Kind::kNull;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<TestJson> items;
    std::map<std::string, TestJson> fields;

    // A missing key or index gives a null value.
    const TestJson& operator[](const std::string& key) const;
    const TestJson& operator[](size_t index) const;
    bool IsNull() const { return kind == Kind::kNull; }
    bool Has(const std::string& key) const { return fields.contains(key); }
};

// Empty, with the place of the fault in *error, for text that is not one JSON value.
std::optional<TestJson> ParseTestJson(const std::string& text, std::string* error = nullptr);
