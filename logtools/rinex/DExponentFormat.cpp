#include "logtools/rinex/DExponentFormat.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "message/TextHelpers.h"

namespace {

// The parts of printf's "%.*e" form: sign, mantissa with its point, decimal exponent.
struct ExponentNotation {
    bool negative = false;
    std::string mantissa;  // "1.234", no sign
    int exponent = 0;
};

// False for the texts of infinities and NaN, which have no exponent part.
bool SplitExponentNotation(const std::string& text, ExponentNotation& out) {
    const size_t e = text.find('e');
    if (e == std::string::npos) return false;
    out.negative = !text.empty() && text[0] == '-';
    out.mantissa = text.substr(out.negative ? 1 : 0, e - (out.negative ? 1 : 0));
    out.exponent = std::atoi(text.c_str() + e + 1);
    return true;
}

// printf's "%.*e" text of x (no sign for zero). Finite values go through std::to_chars, which
// writes the same correctly rounded text without printf's cost; a navigation file holds
// thousands of these.
std::string ExponentText(double x, int digits) {
    x += 0.0;  // -0 becomes +0, so a zero never carries a sign
    if (!std::isfinite(x)) return FormatString("%.*e", digits, x);
    char text[400];
    const std::to_chars_result written =
        std::to_chars(text, text + sizeof text, x, std::chars_format::scientific, digits);
    if (written.ec != std::errc()) return FormatString("%.*e", digits, x);
    return std::string(text, written.ptr);
}

// "D", the exponent's sign and at least two digits.
std::string DExponentSuffix(int exponent) {
    return FormatString("D%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
}

std::string RightAligned(const std::string& text, int width) {
    const int pad = width - int(text.size());
    return pad > 0 ? std::string(size_t(pad), ' ') + text : text;
}

}  // namespace

std::string FormatDExponent(double x, int width, int digits) {
    if (digits < 1) digits = 1;
    const std::string text = ExponentText(x, digits);
    ExponentNotation n;
    if (!SplitExponentNotation(text, n)) return RightAligned(text, width);

    // d.ddd...d (digits + 1 significant digits) becomes .ddd... with the last digit dropped.
    std::string significant;
    for (char c : n.mantissa) {
        if (c != '.') significant += c;
    }
    significant.resize(size_t(digits));
    return RightAligned((n.negative ? "-." : ".") + significant + DExponentSuffix(n.exponent + 1), width);
}

std::string FormatDExponentShort(double x, int width, int digits) {
    if (digits < 0) digits = 0;
    const std::string text = ExponentText(x, digits);
    ExponentNotation n;
    if (!SplitExponentNotation(text, n)) return RightAligned(text, width);

    const std::string formatted = (n.negative ? "-" : "") + n.mantissa + DExponentSuffix(n.exponent);
    // A three-digit exponent is written in full; a decimal gives way when the field is too narrow.
    if (int(formatted.size()) > width && digits > 0) return FormatDExponentShort(x, width, digits - 1);
    return RightAligned(formatted, width);
}
