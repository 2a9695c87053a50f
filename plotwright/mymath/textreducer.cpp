/*
 * Evaluates a formula by rewriting its text until a number is left. EvaluateFormula wraps the text
 * in parentheses, has PrepareFormula check and complete it, then takes one innermost group after
 * another and lets reduceByPriorities shrink it. A step there computes one operator or function
 * from the number texts beside it and leaves span and result text in LastResult, which replaceSpan
 * puts into the group. Within these texts '~' marks a negative number and '-' a subtraction.
 * Failures while reducing travel as ReductionError up to EvaluateFormula, which returns their
 * message.
 */
#include "textreducer.h"

#include "numberformat.h"
#include "preparation.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace mymath {

using preparation::isNumberChar;

namespace {

// Conversion and arithmetic errors end the whole reduction.
struct ReductionError {
    QString message;
};

struct FunctionName {
    std::string_view text;   // with the blank that must follow it
    Function function;
};

// Tested in this order at each position.
constexpr FunctionName kShortNames[] = {
    {"cos ", Function::Cos}, {"sin ", Function::Sin}, {"tan ", Function::Tan},
    {"ctg ", Function::Ctg}, {"log ", Function::Log},
};
// applyFirstFunction compares a fixed number of characters per table, so names here must be 5 long
// with their blank and those above 4.
constexpr FunctionName kLongNames[] = {
    {"cosh ", Function::Cosh}, {"sinh ", Function::Sinh},
};

// Lower numbers are applied first. The missing 3 is the place of the functions in
// reduceByPriorities: "sin 2&3" multiplies before the sine is taken, while "2*sin 3" takes the
// sine first. '~' has no priority, so a sign is not taken for a subtraction.
int priorityOf(char c)
{
    switch (c) {
    case '^': return 1;
    case '&': case '\\': return 2;
    case '*': case '/': return 4;
    case '+': case '-': return 5;
    default: return 0;
    }
}

Operation operationOf(char c)
{
    switch (c) {
    case '^': return Operation::Power;
    case '&': case '*': return Operation::Product;
    case '\\': case '/': return Operation::Quotient;
    case '+': return Operation::Sum;
    default: return Operation::Difference;
    }
}

bool allNumberChars(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return isNumberChar(c); });
}

double operandOrThrow(std::string_view text)
{
    QString error;
    const std::optional<double> value = readOperand(text, &error);
    if (!value)
        throw ReductionError{error};
    return *value;
}

} // namespace

QString unbalancedParenthesesMessage()
{
    return QStringLiteral("Unbalanced parentheses");
}

PreparedFormula PrepareFormula(std::string_view text)
{
    if (!preparation::parenthesesBalanced(text))
        return {std::string(), unbalancedParenthesesMessage()};
    std::string prepared(text);
    preparation::insertImplicitOperators(prepared);
    return {std::move(prepared), QString()};
}

std::optional<double> readNumberText(std::string_view text, QString *error)
{
    const std::optional<double> value = numberformat::parse(text);
    if (value && std::isfinite(*value))
        return value;
    if (error)
        *error = numberformat::invalidNumberMessage(QString::fromUtf8(text.data(), qsizetype(text.size())));
    return std::nullopt;
}

std::optional<double> readOperand(std::string_view text, QString *error)
{
    // Works on a copy in which the sign is a plain '-', so an error message shows '-' as well.
    std::string signedText(text);
    std::replace(signedText.begin(), signedText.end(), '~', '-');
    return readNumberText(signedText, error);
}

void NormalizeNumber(std::string &text)
{
    const bool negative = !text.empty() && text.front() == '-';
    if (negative)
        text.erase(0, 1);
    if (text.empty()) {
        text.assign(1, '0');
        return;
    }
    const size_t firstNonZero = text.find_first_not_of('0');
    text.erase(0, firstNonZero == std::string::npos ? text.size() : firstNonZero);
    if (text.empty())
        text.assign(1, '0');
    // Trailing zeros go only when there is a comma, or "100" would turn into "1". The comma itself
    // stops the search, so lastNonZero is always found: "0,00" has become ",00" here, shrinks to
    // ",", then to nothing, and ends as "0".
    if (text.find(',') != std::string::npos) {
        const size_t lastNonZero = text.find_last_not_of('0');
        text.erase(lastNonZero + 1);
    }
    if (!text.empty() && text.back() == ',')
        text.pop_back();
    if (text.empty())
        text.assign(1, '0');
    if (text.front() == ',')
        text.insert(0, 1, '0');
    if (negative && text != "0")
        text.insert(0, 1, '-');
}

std::optional<std::string> ExpandExponent(std::string_view original, size_t e)
{
    std::string text(original);
    // The scan for the exponent below accepts digits and '~' but no '-', so the exponent's sign is
    // rewritten first.
    if (e + 1 < text.size() && text[e + 1] == '-')
        text[e + 1] = '~';

    size_t mantissaStart = e;
    while (mantissaStart > 0 && isNumberChar(text[mantissaStart - 1]))
        --mantissaStart;
    std::string mantissa = text.substr(mantissaStart, e - mantissaStart);
    std::replace(mantissa.begin(), mantissa.end(), '~', '-');
    const bool negative = !mantissa.empty() && mantissa.front() == '-';
    if (negative)
        mantissa.erase(0, 1);

    size_t exponentEnd = e + 1;
    while (exponentEnd < text.size()
           && ((text[exponentEnd] >= '0' && text[exponentEnd] <= '9') || text[exponentEnd] == '~'))
        ++exponentEnd;
    std::string exponentText = text.substr(e + 1, exponentEnd - e - 1);
    std::replace(exponentText.begin(), exponentText.end(), '~', '-');
    int exponent = 0;
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);

    // Below 1E-30 the value is written as 0; from 1E31 on it is an overflow.
    if (exponent > 30)
        return std::nullopt;
    if (exponent < -30)
        return std::string("0");

    // The comma is removed and its place kept as fractionDigits. "1,5E3" has one fraction digit,
    // so "15" gets 3 - 1 = 2 zeros: "1500". "1,2345E2" has four, so the comma goes into "12345" at
    // 5 - 4 + 2 = 3: "123,45".
    const size_t comma = mantissa.find(',');
    const size_t fractionDigits = comma == std::string::npos ? 0 : mantissa.size() - comma - 1;
    if (comma != std::string::npos)
        mantissa.erase(comma, 1);
    std::string digits = mantissa;
    if (exponent >= 0) {
        const auto shift = size_t(exponent);
        if (shift >= fractionDigits)
            digits.append(shift - fractionDigits, '0');
        else
            digits.insert(digits.size() - fractionDigits + shift, 1, ',');
    } else {
        // For "1,5E-7" seven zeros go before "15", and a comma after the first of them gives
        // "0,00000015". The count is right for a mantissa with one digit before its comma.
        digits.insert(0, size_t(-exponent), '0');
        digits.insert(1, 1, ',');
    }
    // NormalizeNumber knows '-' as a sign but not '~', so the digits go through it unsigned and
    // the sign is put back afterwards.
    NormalizeNumber(digits);
    if (negative)
        digits.insert(0, 1, '~');
    return digits;
}

std::optional<std::string> resultText(double value)
{
    char formatted[numberformat::kMaxFormattedLength];
    std::string text(formatted, size_t(numberformat::formatTo(formatted, value)));
    if (text.front() == '-')
        text.front() = '~';
    const size_t e = text.find('E');
    if (e == std::string::npos)
        return text;
    return ExpandExponent(text, e);
}

// Fills the text half of LastResult; the caller has already set the span. A value too large for
// resultText ends the reduction as an overflow even when the arithmetic reported no error.
void TextReducer::writeResult(const Outcome &outcome)
{
    if (outcome.error != FloatError::None)
        throw ReductionError{floatErrorMessage(outcome.error)};
    std::optional<std::string> text = resultText(outcome.value);
    if (!text)
        throw ReductionError{floatErrorMessage(FloatError::Overflow)};
    LastResult.Resh = std::move(*text);
}

void TextReducer::replaceSpan(std::string &group) const
{
    // EndStr belongs to the span, hence the + 1. In "(2+3*4)" the '*' at 4 gives the span 3 to 5,
    // three characters that "12" replaces: "(2+12)".
    group.replace(LastResult.StartStr, LastResult.EndStr - LastResult.StartStr + 1, LastResult.Resh);
}

void TextReducer::ApplyOperator(const std::string &group, size_t p, Operation word)
{
    size_t leftStart = p;
    while (leftStart > 0 && isNumberChar(group[leftStart - 1]))
        --leftStart;
    size_t rightEnd = p + 1;
    while (rightEnd < group.size() && isNumberChar(group[rightEnd]))
        ++rightEnd;
    LastResult.StartStr = leftStart;
    LastResult.EndStr = rightEnd - 1;

    const double left = operandOrThrow(std::string_view(group).substr(leftStart, p - leftStart));
    const double right = operandOrThrow(std::string_view(group).substr(p + 1, rightEnd - p - 1));
    writeResult(apply(word, left, right));
}

// nameLength leaves out the blank. With "(sin 2)", p is 1 and nameLength 3, so the argument starts
// at 5 and the span runs from 1 to 5.
void TextReducer::ApplyFunction(const std::string &group, size_t p, Function name, size_t nameLength)
{
    LastResult.StartStr = p;
    // The argument starts after the name and the one character after it.
    const size_t argumentStart = p + nameLength + 1;
    size_t argumentEnd = argumentStart;
    while (argumentEnd < group.size() && isNumberChar(group[argumentEnd]))
        ++argumentEnd;
    LastResult.EndStr = argumentEnd - 1;

    const double argument = operandOrThrow(std::string_view(group).substr(argumentStart, argumentEnd - argumentStart));
    writeResult(apply(name, argument));
}

// Applies one function and returns, because the replacement shifts the positions after it; the
// caller asks again. The long names are tried when the group holds none of the short ones.
bool TextReducer::applyFirstFunction(std::string &group)
{
    auto scan = [&](const auto &names, size_t length) {
        // Positions from 1 to length(group) - length - 1: at least one
        // character follows the name and its blank.
        for (size_t p = 0; p + length < group.size(); ++p) {
            for (const FunctionName &name : names) {
                if (std::string_view(group).substr(p, length) == name.text) {
                    ApplyFunction(group, p, name.function, length - 1);
                    replaceSpan(group);
                    return true;
                }
            }
        }
        return false;
    };
    return scan(kShortNames, 4) || scan(kLongNames, 5);
}

// Each reduction searches the group from its start again at the same priority, so equal operators
// run from left to right: "2^3^2" becomes "8^2" and then "64". The priority never needs to go
// back, because a result brings in digits, a comma or '~' but no operator.
void TextReducer::reduceByPriorities(std::string &group)
{
    int priority = 1;
    while (priority <= 5) {
        if (priority == 3 && applyFirstFunction(group))
            continue;
        const auto op = std::find_if(group.begin(), group.end(),
                                     [&](char c) { return priorityOf(c) == priority; });
        if (op != group.end()) {
            const auto p = size_t(op - group.begin());
            ApplyOperator(group, p, operationOf(*op));
            replaceSpan(group);
            continue;
        }
        ++priority;
    }
}

Reduction TextReducer::EvaluateFormula(std::string_view text)
{
    std::string bracketed;
    bracketed.reserve(text.size() + 2);
    // The added pair makes the whole formula a group too, so operators outside all other
    // parentheses take the same path.
    bracketed.append(1, '(').append(text).append(1, ')');
    PreparedFormula prepared = PrepareFormula(bracketed);
    if (!prepared.error.isEmpty())
        return {std::string(), prepared.error};
    std::string s = std::move(prepared.text);

    try {
        while (!allNumberChars(s)) {
            // The innermost group, leftmost first.
            const size_t close = s.find(')');
            // The first ')' and the last '(' before it enclose a group with no other parentheses
            // inside.
            const size_t open = close == std::string::npos ? std::string::npos : s.rfind('(', close);
            const bool hasStart = open != std::string::npos;
            std::string group = hasStart ? s.substr(open, close - open + 1) : s;

            const bool bare = std::all_of(group.begin(), group.end(),
                                          [](char c) { return isNumberChar(c) || c == '(' || c == ')'; });
            if (hasStart && bare) {
                s.replace(open, group.size(), group.substr(1, group.size() - 2));
                continue;
            }
            reduceByPriorities(group);
            if (!group.empty() && group.front() == '(')
                group.erase(0, 1);
            if (!group.empty() && group.back() == ')')
                group.pop_back();
            if (hasStart) {
                s.replace(open, close - open + 1, group);
                continue;
            }
            // Nothing more can be reduced; the text still holds a character
            // that no number has, so the caller's conversion refuses it.
            s = group + s;
            break;
        }
    } catch (const ReductionError &error) {
        return {std::string(), error.message};
    }

    if (!s.empty() && s.front() == '(')
        s.erase(0, 1);
    if (!s.empty() && s.back() == ')')
        s.pop_back();
    // readNumberText does not translate '~', so the sign is turned back into '-' for the caller.
    if (!s.empty() && s.front() == '~')
        s.front() = '-';
    return {std::move(s), QString()};
}

} // namespace mymath
