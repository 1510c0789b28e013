/*
 * Turns the satellite form's buttons into receiver commands or refusal texts, and keeps the
 * defined flag in step with the receiver's replies. Save, Delete and Retrieve never change the
 * flag; only ApplyDefineReply does. A Save the receiver rejects therefore leaves the form
 * undefined.
 */
#include "views/UserSatelliteForm.h"

#include <cctype>

#include "message/TextHelpers.h"

namespace {

// A whole decimal number in [low, high], blanks around it allowed; anything else is refused.
bool ParseWholeNumber(const std::string& text, unsigned low, unsigned high, unsigned* value) {
    // Only spaces are trimmed; a tab, a sign or a decimal point inside the kept span is refused by
    // the digit test.
    size_t begin = text.find_first_not_of(' ');
    size_t end = text.find_last_not_of(' ');
    if (begin == std::string::npos) return false;
    uint64_t number = 0;
    for (size_t i = begin; i <= end; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (!std::isdigit(c)) return false;
        number = number * 10 + (c - '0');
        // Checked after each digit, so a long run of digits is refused before the 64-bit value
        // could overflow.
        if (number > high) return false;
    }
    // Example: "  0450 " with the range 320 to 680 gives 450, while "300" passes the high check
    // but is refused here.
    if (number < low) return false;
    *value = unsigned(number);
    return true;
}

std::string Upper(std::string text) {
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

std::string UserSatelliteForm::SatelliteIdRefusal() {
    return FormatString("Please Enter a Satellite ID between %u and %u and try again", kMinSatelliteId,
                        kMaxSatelliteId);
}

std::string UserSatelliteForm::FrequencyRefusal() {
    return FormatString("Please Enter a Frequency between %u and %u KHz and try again", kMinFrequency,
                        kMaxFrequency);
}

UserSatelliteForm::Outcome UserSatelliteForm::Save(const std::string& satelliteIdText,
                                                   const std::string& frequencyText) const {
    Outcome outcome;
    unsigned id = 0;
    unsigned frequency = 0;
    // The order of the checks decides which single refusal is shown: an existing definition first,
    // then the ID, then the frequency.
    if (defined_) {
        outcome.refusal = kAlreadyDefined;
    } else if (!ParseWholeNumber(satelliteIdText, kMinSatelliteId, kMaxSatelliteId, &id)) {
        outcome.refusal = SatelliteIdRefusal();
    } else if (!ParseWholeNumber(frequencyText, kMinFrequency, kMaxFrequency, &frequency)) {
        outcome.refusal = FrequencyRefusal();
    } else {
        // The flag follows the receiver's reply, not the command.
        outcome.command = FormatString("[DEFINEHRSAT]DEFINE,%u,%u\r\n", id, frequency);
    }
    return outcome;
}

UserSatelliteForm::Outcome UserSatelliteForm::Delete() const {
    Outcome outcome;
    if (!defined_) {
        outcome.refusal = kNothingToDelete;
        return outcome;
    }
    // Delete is followed at once by a query, so the reply that clears the flag arrives through
    // ApplyDefineReply.
    outcome.command = kDeleteAndQuery;
    outcome.clearEdits = true;
    return outcome;
}

UserSatelliteForm::Outcome UserSatelliteForm::Retrieve() const {
    Outcome outcome;
    outcome.command = kQuery;
    outcome.clearEdits = true;
    return outcome;
}

bool UserSatelliteForm::ApplyDefineReply(const std::string& reply, Edits* edits) {
    // Only the keyword is upper-cased; the ID and frequency fields go to the edits as the reply
    // gave them.
    const std::string word = Upper(GetReplyField(reply, 0, true));
    const std::string first = GetReplyField(reply, 1, true);
    const std::string second = GetReplyField(reply, 2, true);
    if (word == "DEFINE") {
        // A DEFINE reply must carry both fields; a partial one changes neither the edits nor the
        // flag.
        if (first.empty() || second.empty()) return false;
        *edits = {first, second};
        defined_ = true;
        return true;
    }
    if (word == "DELETE" || word == "NONE") {
        // DELETE and NONE must come without fields; a reply with extra fields is treated as
        // unrecognised.
        if (!first.empty() || !second.empty()) return false;
        *edits = {};
        defined_ = false;
        return true;
    }
    return false;
}
