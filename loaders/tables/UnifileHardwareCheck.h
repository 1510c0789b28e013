#pragma once
// Warns when the I/O-board images of a multi-image file do not suit the receiver's hardware revision
// (production boards take odd-numbered versions, the others even ones). Never blocks the download.

#include <optional>
#include <string>
#include <vector>

#include "loaders/tables/UnifileTrace.h"
#include "loaders/tables/UnifileVersionRows.h"

class UnifileHardwareCheck {
  public:
    static constexpr const char* kWarningCaption = "Download Image Hardware Version Mis-Match!";
    static constexpr const char* kWarningText =
        "Warning! - The PIO images in the download file are not compatible with the receiver hardware."
        "\nLoading either could possibly render the receiver unable to communicate."
        "\nPress START if you want to continue anyway, or CLOSE to exit and try another unified image file.";
    static constexpr int kFirstProductionSerial = 11000;

    enum Parity { kNoVersion = 0, kEven = 1, kOdd = 2 };

    // Parity of the third part of the version in a disk description or a receiver PIO row, read as
    // an integer up to its first other character; kNoVersion when it does not fit an int.
    static int GetVersionParity(const std::string& text);

    // Traces each finding as a User line; true when the warning box is to be shown.
    static bool Check(const std::vector<std::string>& boxTexts, const UnifileVersionRows& rows,
                      std::optional<int> serialNumber, UnifileTrace& trace);
};
