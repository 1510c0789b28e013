#pragma once

#include <string>
#include <vector>

// Whether SplitFields keeps a field with nothing in it.
enum class EmptyFields {
    kKeep,  // every separator ends a field: "a,,b," is "a", "", "b", ""; "" is one empty field
    kDrop,  // runs of separators count as one and no field is empty: "a,,b," is "a", "b"
};

// The fields of text between any of the separators, in order.
std::vector<std::string> SplitFields(const std::string& text, const char* separators = ",",
                                     EmptyFields empty = EmptyFields::kKeep);
