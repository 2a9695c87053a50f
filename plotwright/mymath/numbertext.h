#pragma once
#include <string>

// The evaluator writes every intermediate value as a number text with 15
// significant digits and reads it back. These functions give the value and
// the texts of that round trip without going through text on the common path.
namespace mymath {

struct Rounded15 {
    double value;   // the double read back from the 15-digit text, sign kept
    int exponent;   // decimal exponent of that text: 1,5E16 -> 16, 0,001 -> -3
};

// v must be finite and not zero. Exactly the value and exponent of
// numberformat::format(v) read back by numberformat::parse (correct rounding,
// ties to even), computed with a few floating-point operations when the
// exponent lies in -8 .. 35 and through text otherwise.
Rounded15 roundTo15Digits(double v);

// The 15-digit text of v in plain notation, never with an exponent:
// "-0,00001", "10000000000000000", "0". v must be finite.
std::string plainNumberText(double v);

} // namespace mymath

namespace mymath {

// The text written for x: plainNumberText with "~" for a negative sign.
std::string operandText(double v);

// "~3" <-> "3": the text of the same number with the other sign.
void negateOperandText(std::string &text);

} // namespace mymath
