#pragma once
// Splits a connection string into its comma-separated fields; '*' stands for a literal comma.

#include <string>
#include <vector>

#include "flexio/CQZTLockableObject.h"

// One field of a connection string. Holds a Linux path: a field longer than kMaxLength is
// refused rather than cut.
class CQZTFlexIODataBlock {
public:
    static constexpr size_t kMaxLength = 4096;

    // False, appending nothing, when the field is already full.
    bool Append(char c);
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

class CQZTFlexIOStringParser {
public:
    // Replaces the fields with those of text. True when there are expectedCount fields and none
    // was too long; a null or empty text has no fields.
    bool Parse(const char* text, int expectedCount);
    std::vector<CQZTFlexIODataBlock> GetFields() const;

private:
    mutable CQZTCriticalSection lock_;
    std::vector<CQZTFlexIODataBlock> fields_;
};

// Field readers shared by the devices: a number as atoi reads it, a flag that is on only when
// it reads as 1, and a keyword compared without regard to case.
int FieldNumber(const std::string& field);
bool FieldFlag(const std::string& field);
bool FieldIsKeyword(const std::string& field, const char* keyword);
