#pragma once
#include "arithmetic.h"

#include <QString>
#include <optional>
#include <string>
#include <string_view>

// The evaluator as text reduction: it finds the innermost group, applies one
// operator or function inside it, writes the partial result back as a number
// text and starts again, until the text is one number. This is the reference
// that the compiled form (compiledformula.h) reproduces bit for bit.
//
// Texts are UTF-8; every character the evaluator knows is ASCII.
namespace mymath {

// "Unbalanced parentheses"
QString unbalancedParenthesesMessage();

struct PreparedFormula {
    std::string text;
    QString error;   // empty on success; a ")" without its "(" or a "(" never closed
};

// Inserts the implicit operators ("2x" -> "2&x", "2sin x" -> "2*sin x",
// ",5" -> "0,5") and turns a minus that belongs to a number into "~".
PreparedFormula PrepareFormula(std::string_view text);

// Reads a number text: the caller's conversion of EvaluateFormula's result.
// Fails with "'%s' is not a valid floating point value" for anything that is
// not one finite number.
std::optional<double> readNumberText(std::string_view text, QString *error);

// Reads an operand or argument, in which each "~" counts as "-".
std::optional<double> readOperand(std::string_view text, QString *error);

// The text a partial result is written back as: 15 significant digits,
// decimal comma, "~" for a negative sign, exponents expanded into plain digits
// ("1E16" -> "10000000000000000"), "0" below 1E-30. Gives nothing when the
// value reaches 1E31: that is "Floating point overflow".
std::optional<std::string> resultText(double value);

// Moves the comma of the number text by the exponent whose "E" is at e
// (0-based), leaving plain digits: "1,5E-7" -> "0,00000015", "~2E3" -> "~2000".
// An exponent below -30 gives "0"; one above 30 gives nothing (overflow).
std::optional<std::string> ExpandExponent(std::string_view text, size_t e);

// Drops leading zeros, trailing zeros after a comma and a trailing comma:
// "-007,50" -> "-7,5", "" -> "0", ",5" -> "0,5".
void NormalizeNumber(std::string &text);

// The last partial result and the span of the group it replaces (0-based,
// both ends included).
struct TOtv {
    std::string Resh;
    size_t StartStr = 0;
    size_t EndStr = 0;
};

struct Reduction {
    std::string text;   // the result: a number text, or a text that is not a number
    QString error;      // empty on success; conversion and arithmetic errors
};

class TextReducer
{
public:
    // Reduces a formula in which x has already been written. The result text
    // uses "-" for a negative sign ("-2", "0,5") or, when the formula cannot be
    // reduced, is a text that readNumberText refuses.
    Reduction EvaluateFormula(std::string_view text);

private:
    void reduceByPriorities(std::string &group);
    bool applyFirstFunction(std::string &group);
    void ApplyOperator(const std::string &group, size_t p, Operation word);
    void ApplyFunction(const std::string &group, size_t p, Function name, size_t nameLength);
    void writeResult(const Outcome &outcome);
    void replaceSpan(std::string &group) const;

    TOtv LastResult;
};

} // namespace mymath
