#pragma once
// A request's body as the API takes it: one flat JSON object (RFC 8259) whose members are strings,
// numbers, booleans or null. Nested objects and arrays, a member named twice, text that is not
// UTF-8 and anything after the object are refused, so no two readers can take a body two ways.
// A reason given never quotes the body (it may hold a password).

#include <map>
#include <optional>
#include <string>
#include <string_view>

class WebJsonFields {
  public:
    // Empty with the reason in *error when the body is not such an object.
    static std::optional<WebJsonFields> Parse(std::string_view body, std::string* error);
    // The member's value when it is a string; null when it is missing or not a string.
    const std::string* Text(std::string_view name) const;

  private:
    struct Member {
        bool isText = false;
        std::string text;
    };
    std::map<std::string, Member, std::less<>> members_;

    friend class WebJsonFieldsReader;
};
