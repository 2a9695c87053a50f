#pragma once
#include <QString>
#include <cmath>
#include <cstdint>

// The evaluator's operations on numbers. The text reducer and the compiled
// form both call these, so they compute bit for bit the same values.
namespace mymath {

enum class FloatError : uint8_t { None, DivisionByZero, InvalidOperation, Overflow };

// "Floating point division by zero", "Invalid floating point operation",
// "Floating point overflow".
QString floatErrorMessage(FloatError error);

enum class Operation : uint8_t {
    Power,       // "^": left to the power of right
    Product,     // "&" and "*"
    Quotient,    // "\" and "/": left / right
    Sum,         // "+"
    Difference,  // "-": left - right
};

enum class Function : uint8_t { Sin, Cos, Tan, Ctg, Log, Sinh, Cosh };

struct Outcome {
    double value;       // finite whenever error is None
    FloatError error;
};

namespace detail {

inline Outcome finite(double value)
{
    return {value, std::isfinite(value) ? FloatError::None : FloatError::Overflow};
}

inline Outcome quotient(double left, double right)
{
    if (right == 0.0)
        return {0.0, left == 0.0 ? FloatError::InvalidOperation : FloatError::DivisionByZero};
    return finite(left / right);
}

// base^count by repeated squaring, from 1: so a negative base works and
// base^0 is 1.
inline double integralPower(double base, uint32_t count)
{
    double result = 1.0;
    double square = base;
    while (count != 0) {
        if (count & 1u)
            result *= square;
        count >>= 1;
        if (count != 0)
            square *= square;
    }
    return result;
}

// An exponent for integralPower: integral and at most 2^31 - 1 in magnitude.
inline bool isIntegralExponent(double exponent)
{
    return exponent == std::trunc(exponent) && std::fabs(exponent) <= 2147483647.0;
}

// An integral exponent multiplies by repeated squaring; any other goes
// through the logarithm.
inline Outcome power(double base, double exponent)
{
    if (isIntegralExponent(exponent)) {
        const double result = integralPower(base, static_cast<uint32_t>(std::fabs(exponent)));
        if (exponent >= 0.0)
            return finite(result);
        if (result == 0.0)   // a true 0 base, or a reciprocal beyond the range
            return {0.0, base == 0.0 ? FloatError::DivisionByZero : FloatError::Overflow};
        return finite(1.0 / result);
    }
    if (base == 0.0)
        return {0.0, FloatError::None};
    if (base < 0.0)
        return {0.0, FloatError::InvalidOperation};
    return finite(std::pow(base, exponent));
}

} // namespace detail

// Operands must be finite.
inline Outcome apply(Operation operation, double left, double right)
{
    switch (operation) {
    case Operation::Power: return detail::power(left, right);
    case Operation::Product: return detail::finite(left * right);
    case Operation::Quotient: return detail::quotient(left, right);
    case Operation::Sum: return detail::finite(left + right);
    case Operation::Difference: return detail::finite(left - right);
    }
    return {0.0, FloatError::InvalidOperation};
}

// The argument must be finite; angles are in radians, "log" is decimal.
inline Outcome apply(Function function, double argument)
{
    switch (function) {
    case Function::Sin: return {std::sin(argument), FloatError::None};
    case Function::Cos: return {std::cos(argument), FloatError::None};
    case Function::Tan: return detail::quotient(std::sin(argument), std::cos(argument));
    case Function::Ctg: return detail::quotient(std::cos(argument), std::sin(argument));
    case Function::Log:
        if (argument == 0.0)
            return {0.0, FloatError::DivisionByZero};
        if (argument < 0.0)
            return {0.0, FloatError::InvalidOperation};
        return {std::log10(argument), FloatError::None};
    case Function::Sinh: return detail::finite(std::sinh(argument));
    case Function::Cosh: return detail::finite(std::cosh(argument));
    }
    return {0.0, FloatError::InvalidOperation};
}

} // namespace mymath
