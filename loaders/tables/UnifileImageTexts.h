#pragma once
// The texts of an image read from its header records (the firmware information record carried by
// header records 2, 3 and 4 in pieces of 22, 22 and 20 bytes).

#include <cstdint>
#include <string>

#include "loaders/tables/UnifileImage.h"

struct UnifileImageTexts {
    std::string productFirst;  // first part of the product text, at most 8 characters
    std::string productRest;
    std::string buildDate;
    std::string buildTime;
    uint8_t version[4] = {0, 0, 0, 0};

    static UnifileImageTexts From(const UnifileImage& image);

    // Check-box text, upper case: product, version with four parts, build date and time.
    std::string Description() const;
    // Build date and time as the receiver's version rows show them.
    std::string BuildText() const;
    // Title of the image while it is downloaded.
    std::string Title() const;
    bool IsPio() const;
};
