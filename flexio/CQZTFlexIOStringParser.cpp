#include "flexio/CQZTFlexIOStringParser.h"

#include <strings.h>

#include <cstdlib>

#include "flexio/CQZTLock.h"

bool CQZTFlexIODataBlock::Append(char c) {
    if (text_.size() >= kMaxLength) return false;
    text_ += c;
    return true;
}

bool CQZTFlexIOStringParser::Parse(const char* text, int expectedCount) {
    CQZTLock lock(&lock_);
    fields_.clear();
    bool allFit = true;
    for (const char* p = text; p != nullptr && *p != '\0'; ++p) {
        if (fields_.empty()) fields_.emplace_back();
        if (*p == ',') {
            fields_.emplace_back();
        } else {
            allFit &= fields_.back().Append(*p == '*' ? ',' : *p);
        }
    }
    return allFit && fields_.size() == size_t(expectedCount);
}

std::vector<CQZTFlexIODataBlock> CQZTFlexIOStringParser::GetFields() const {
    CQZTLock lock(&lock_);
    return fields_;
}

int FieldNumber(const std::string& field) { return std::atoi(field.c_str()); }

bool FieldFlag(const std::string& field) { return FieldNumber(field) == 1; }

bool FieldIsKeyword(const std::string& field, const char* keyword) {
    return strcasecmp(field.c_str(), keyword) == 0;
}
