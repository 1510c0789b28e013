#pragma once
// The checks of the radio dialog's typed fields and the labels they show.

#include <optional>
#include <string>

// The radio's over-the-air protocols in the order of their buttons; kNone while none is chosen.
enum class RadioProtocol : int {
    kNone = -1,
    kSatel3As = 0,
    kPacificCrest4Fsk = 1,
    kPacificCrestGmsk = 2,
    kTrimtalkGmsk = 3
};

struct RadioFieldCheck {
    bool valid = false;
    std::string firstLabel;   // "Frequency Valid", "Min 403.000000", "Id Valid" ...
    std::string secondLabel;  // "Max 473.000000" or empty
};

inline constexpr double kMinRadioFrequency = 403.0;
inline constexpr double kMaxRadioFrequency = 473.0;
inline constexpr double kMinRadioThreshold = -118.0;
inline constexpr double kMaxRadioThreshold = -80.0;

// The decimal number at the start of the text (C locale), 0 when there is none.
double ParseRadioDouble(const std::string& text);
// The integer at the start of the text, 0 when there is none or it does not fit an int.
int ParseRadioInt(const std::string& text);

// The frequency as it is sent: the typed text without the blanks around it, when that is a plain
// decimal number (digits with at most one '.'), so that nothing typed after the number (a ',', a
// line end, "MHz") reaches the command; none for any other text.
std::optional<std::string> RadioFrequencyText(const std::string& text);

// Empty text is valid (the field is sent empty); otherwise the number must lie in the range. The
// frequency must also be a plain decimal number.
RadioFieldCheck CheckRadioFrequency(const std::string& text);
RadioFieldCheck CheckRadioThreshold(const std::string& text);
// Empty or -1 (disabled) or 0 up to the protocol's limit (255 for the Pacific Crest protocols,
// 4090 otherwise); with TRIMTALK the id is not used and always valid. The whole text must be an
// integer.
RadioFieldCheck CheckRadioNetworkId(const std::string& text, RadioProtocol protocol);
