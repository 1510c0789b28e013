/*
 * Shows the first reported exception in a warning box with a numbered prefix; later reports return
 * false.
 */
#include "widgets/RunTimeExceptionReport.h"

#include <cstdio>

#include "platform/Prompter.h"

bool RunTimeExceptionReport::Report(int number, const std::string& caughtText) {
    if (reported_) return false;
    reported_ = true;
    char prefix[16];
    // %02d pads to two digits, so 7 gives "E07: ".
    std::snprintf(prefix, sizeof prefix, "E%02d: ", number);
    errorText_ = prefix + caughtText;
    prompter_.Ask(errorText_, kCaption, PromptButtons::Ok, PromptIcon::Warning);
    return true;
}
