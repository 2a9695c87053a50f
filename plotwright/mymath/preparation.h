#pragma once
#include <cstddef>
#include <string_view>

// The rewriting that the text reducer and the compiler share: the implicit
// operators and sign markers, and the writing of x into a prepared formula.
// Templates over the character type so that the compiler can run the same
// passes on a text in which x is still a placeholder.
namespace mymath::preparation {

// A placeholder for x behaves like a digit in every pass: the text written for
// x always begins with a digit or "~" and ends with a digit.
constexpr char32_t kXPlaceholder = 0x100;
constexpr char32_t kNegatedXPlaceholder = 0x101;

template<typename Char>
constexpr char32_t code(Char c)
{
    if constexpr (sizeof(Char) == 1)
        return static_cast<unsigned char>(c);
    else
        return char32_t(c);
}

template<typename Char>
constexpr bool isDigit(Char c)
{
    return (code(c) >= U'0' && code(c) <= U'9') || code(c) >= kXPlaceholder;
}

// Digits, "," and the sign marker "~" make up a number text.
template<typename Char>
constexpr bool isNumberChar(Char c)
{
    return isDigit(c) || c == Char(',') || c == Char('~');
}

// Every ")" closes an earlier "(" and every "(" is closed.
template<typename String>
bool parenthesesBalanced(const String &text)
{
    long depth = 0;
    for (const auto c : text) {
        if (c == '(')
            ++depth;
        else if (c == ')' && --depth < 0)
            return false;
    }
    return depth == 0;
}

template<typename String>
bool functionNameAt(const String &text, size_t p)
{
    if (p + 3 > text.size())
        return false;
    auto is = [&](const char *name) {
        return code(text[p]) == char32_t(name[0]) && code(text[p + 1]) == char32_t(name[1])
            && code(text[p + 2]) == char32_t(name[2]);
    };
    return is("sin") || is("cos") || is("tan") || is("ctg") || is("log");
}

// The function pass and the marker pass. Each pass restarts from the first
// character after an insertion; nothing before the insertion point can match
// anew (the characters there are unchanged, and a marker is set only on the
// character after the one being tested), so going on after the insertion
// gives the same text in one sweep.
template<typename String>
void insertImplicitOperators(String &text)
{
    using Char = typename String::value_type;

    // A digit or ")" before a function name gets a "*" ("2sin x", ")cos x");
    // this also catches "sinh" and "cosh".
    for (size_t p = 0; p + 3 < text.size(); ++p) {
        if ((isDigit(text[p]) || text[p] == ')') && functionNameAt(text, p + 1))
            text.insert(text.begin() + long(p + 1), Char('*'));
    }

    for (size_t p = 0; p + 1 < text.size(); ++p) {
        const Char c = text[p];
        const Char n = text[p + 1];
        if (!isDigit(c) && n == ',') {
            text.insert(text.begin() + long(p + 1), Char('0'));   // ",5" -> "0,5"
        } else if ((isDigit(c) || c == ')') && (n == '(' || (n >= 'a' && n <= 'z'))) {
            text.insert(text.begin() + long(p + 1), Char('&'));   // "2x" -> "2&x", ")(" -> ")&("
        } else if (n == '-'
                   && (c == '*' || c == '&' || c == ' ' || c == '/' || c == '+' || c == '-' || c == '(')) {
            text[p + 1] = Char('~');   // this minus belongs to the number after it
        }
    }
}

// Writes the prepared formula into out with every "x" or "X" replaced through
// appendX(out, negated). x is one signed operand: its text carries its sign as
// "~", and a sign marker just before it (or a "-" at the very start, which the
// evaluator turns into one) is folded into it, so "-x", "2*-x" and "2^x" at a
// negative x are plain arithmetic. Digits next to x still join it ("x2").
// Each replaced text holds no x, so one sweep equals replacing the first x
// and scanning again from the start.
template<typename String, typename AppendX>
void substituteX(std::string_view prepared, String &out, AppendX appendX)
{
    using Char = typename String::value_type;
    for (const char c : prepared) {
        if (c != 'x' && c != 'X') {
            out.push_back(Char(static_cast<unsigned char>(c)));
            continue;
        }
        const bool negated = !out.empty()
            && (out.back() == Char('~') || (out.size() == 1 && out.back() == Char('-')));
        if (negated)
            out.pop_back();
        appendX(out, negated);
    }
}

} // namespace mymath::preparation
