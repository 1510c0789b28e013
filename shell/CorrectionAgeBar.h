#pragma once
// Where the information panel's correction-age indicator sits on its 140-pixel bar.

#include <string>

class CorrectionAgeBar {
  public:
    static constexpr int kLength = 140;
    static constexpr int kLowest = 5;
    static constexpr int kDefaultLimit = 30;

    // 0 for an empty age text, a limit of 0 or less, or an age beyond the 32-bit range; otherwise
    // kLength x age / limit (the age is the text's leading integer, 0 when it has none), held
    // between kLowest and kLength.
    static int Position(const std::string& ageText, int limit);
};
